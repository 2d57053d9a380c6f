// The "Rev Limits" page: three engine-speed limits kept as words in the image.

num revLimit = 0;
num revChange = 0;
num revLaunch = 0;

void open() {
  CreateStatic(20, 22, 200, 20, 5, "", "Rev limit (rpm)");
  revLimit = CreateEdit(230, 20, 80, 22, 5, "", "");
  SetItem(revLimit, readword(0x6900));
  CreateStatic(20, 56, 200, 20, 5, "", "Cam changeover (rpm)");
  revChange = CreateEdit(230, 54, 80, 22, 5, "", "");
  SetItem(revChange, readword(0x6902));
  CreateStatic(20, 90, 200, 20, 5, "", "Launch limit (rpm)");
  revLaunch = CreateEdit(230, 88, 80, 22, 5, "", "");
  SetItem(revLaunch, readword(0x6904));
  CreateBtn(20, 130, 140, 28, 5, "revApply", "Write limits");
}

// Written into the image at once; File > Save keeps them.
void revApply() {
  writeword(0x6900, GetItem(revLimit));
  writeword(0x6902, GetItem(revChange));
  writeword(0x6904, GetItem(revLaunch));
}

// Called by the program after an undo, a redo, an Import or Take From
// Comparison: the edit boxes show the words as the image now holds them.
void refresh() {
  SetItem(revLimit, readword(0x6900));
  SetItem(revChange, readword(0x6902));
  SetItem(revLaunch, readword(0x6904));
}
