// The "Misc" page: check boxes bound to the bits of the flag byte at 0x6910.

num miscKnock = 0;
num miscIdle = 0;
num miscFan = 0;

void open() {
  CreateBorder(8, 8, 320, 120, 6, "", "");
  miscKnock = CreateCheck(20, 20, 280, 22, 6, "miscWrite", "Knock sensor fitted");
  SetItem(miscKnock, 1 & readbyte(0x6910));
  miscIdle = CreateCheck(20, 54, 280, 22, 6, "miscWrite", "Closed-loop idle");
  SetItem(miscIdle, 1 & (readbyte(0x6910) / 2));
  miscFan = CreateCheck(20, 88, 280, 22, 6, "miscWrite", "Fan on at start");
  SetItem(miscFan, 1 & (readbyte(0x6910) / 4));
}

// Operators group to the right without precedence, hence the parentheses.
// The upper five bits of the flag byte are kept as they are.
void miscWrite() {
  writebyte(0x6910, GetItem(miscKnock) + (2 * GetItem(miscIdle)) + (4 * GetItem(miscFan)) + (248 & readbyte(0x6910)));
}

// Called by the program after an undo, a redo, an Import or Take From
// Comparison: the check boxes show the flag bits as the image now holds them.
void refresh() {
  SetItem(miscKnock, 1 & readbyte(0x6910));
  SetItem(miscIdle, 1 & (readbyte(0x6910) / 2));
  SetItem(miscFan, 1 & (readbyte(0x6910) / 4));
}

// The flag byte as a number, for a look from korvanel-cli ("call miscFlags").
num miscFlags() { return readbyte(0x6910); }
