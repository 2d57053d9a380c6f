// Tests of the built-in function library as scripts call it: raw access to
// the image, table access, rounding, message boxes and repaints.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "rom/builtins.h"
#include "scripted_rom.h"

namespace korvanel {
namespace {

// Each row of the test below names a function of this script and the number
// it must return. Numbers reach the built-ins as "%g" texts (six digits), so
// the last bytes of the area are out of a script's reach; 1048570 is not.
constexpr char kCallScript[] = R"(
num wordBack() { writeword(256, 4660); return readword(256); }
num wordLow() { writeword(256, 4660); return readbyte(256); }
num wordHigh() { writeword(256, 4660); return readbyte(257); }
num byte300() { writebyte(10, 300); return readbyte(10); }
num byteMinus() { writebyte(10, 0 - 1); return readbyte(10); }
num byteFraction() { writebyte(10, 2.9); return readbyte(10); }
num byteAddress() { writebyte(100.9, 7); return readbyte(100); }
num wordMinus() { writeword(20, 0 - 1); return readword(20); }
num floatWrite() { return writefloat(300, 0.1); }
num floatRead() { writefloat(300, 0.1); return readfloat(300); }
num edgeWord() { writebyte(32767, 18); writebyte(32768, 52); return readword(32767); }
num nearEnd() { writebyte(1048570, 9); return readbyte(1048570); }
num pastEnd() { writebyte(1048580, 9); return readbyte(1048580); }
num negative() { writebyte(0 - 1, 5); return readbyte(0 - 1); }
num farAway() { writefloat(1e12, 5); return readfloat(1e12); }
num roundUp() { return round(2.345, 2); }
num roundHalf() { return round(2.5, 0); }
num roundMinusHalf() { return round(0 - 2.5, 0); }
num roundTens() { return round(1234.5678, 0 - 2); }
num roundSmall() { return round(0.04, 1); }
num roundBelow() { return round(1.005, 2); }
num setCell() { return settablevalue(3, 5, 0, 0.1); }
num getCell() { settablevalue(3, 5, 0, 0.1); return gettablevalue(3, 5, 0); }
num badTable() { return gettablevalue(1, 1, 4); }
num badTableSet() { return settablevalue(1, 1, 4, 7); }
num outsideColumn() { return settablevalue(32, 0, 1, 7); }
num outsideRow() { settablevalue(0, 0 - 1, 1, 7); return gettablevalue(0, 0 - 1, 1); }
num resizeBad() { return ResizeTable(4, 3, 9); }
num message() { return MsgBox("Hi", ""); }
num button() { return CreateBtn(1, 2, 3, 4, 5, "onClick", "Go"); }
num item() { return GetItem(0); }
)";

struct CallCase {
  const char* function;
  double expected;
};

// Each test gets its own fixture object from gtest, so SetUp starts the script anew before each of
// them and no test depends on what another called. Call then runs one script function by name and
// hands back its number.
class Builtins : public ScriptedRom {
 protected:
  void SetUp() override { Start(kCallScript); }
};

TEST_F(Builtins, ScriptsGetWhatTheBuiltinsPromise) {
  // All rows run on one started script, in order, so bytes written by an earlier row can still be
  // in the image; the functions that expect a stored value therefore write it first. Values are
  // cut to their width: 300 is 256 + 44 and reads back as 44, and -1 becomes 255 in a byte and
  // 65535 in a word. 4660 is 0x1234, stored low byte first. writefloat answers its argument, 0.1,
  // but settablevalue answers the cell as stored, the nearest float widened to double.
  const CallCase cases[] = {
      {"wordBack", 4660},      {"wordLow", 0x34},        {"wordHigh", 0x12},
      {"byte300", 44},         {"byteMinus", 255},       {"byteFraction", 2},
      {"byteAddress", 7},      {"wordMinus", 65535},     {"floatWrite", 0.1},
      {"floatRead", 0.100000001490116119384765625},      {"edgeWord", 52 * 256 + 18},
      {"nearEnd", 9},          {"pastEnd", 0},
      {"negative", 0},         {"farAway", 0},           {"roundUp", 2.35},
      {"roundHalf", 3},        {"roundMinusHalf", -3},   {"roundTens", 1200},
      {"roundSmall", 0},       {"roundBelow", 1},        {"setCell", 0.100000001490116119384765625},
      {"getCell", 0.100000001490116119384765625},        {"badTable", 0},
      {"badTableSet", 0},      {"outsideColumn", 0},     {"outsideRow", 0},
      {"resizeBad", 0},        {"message", 0},
      // The control built-ins answer -1 while no page exists (a missing name would give 0).
      {"button", -1},          {"item", -1},
  };
  // The comparison is exact, so 0.1 and the float nearest to it count as different answers.
  for (const CallCase& c : cases) EXPECT_EQ(Call(c.function), c.expected) << c.function;
}

TEST(RegisterBuiltins, AddsTheOriginalTwentyEightThenTheAuthorsThree) {
  // Engine() outlives a single test, so symbols of an earlier script would be counted too if it
  // were not emptied first.
  Engine().Reset();
  RegisterBuiltins();
  // The count is exact: adding or removing a built-in has to change this number as well.
  EXPECT_EQ(Engine().SymbolCount(), 31);
  EXPECT_TRUE(Engine().Declares("SetIgnitionRetard"));
  EXPECT_TRUE(Engine().Declares("SelectItem"));
  EXPECT_TRUE(Engine().Declares("SetPageCaption"));
  EXPECT_TRUE(Engine().Declares("StatusText"));
  Engine().Reset();
}

// Scripts cannot see a stray write, because reading outside the store gives 0 whether or not
// something was hit. The test therefore marks two real cells and looks at them afterwards: (0, 31)
// is where row -1 would land if it wrapped round to the last row, and (31, 31) is the last cell of
// the store.
TEST_F(Builtins, CellsOutsideTheStoreAreNeverWritten) {
  HexTable& fuelHi = Table(kFuelHi);
  fuelHi.SetValue(0, 31, 1.0f);
  fuelHi.SetValue(31, 31, 2.0f);
  Call("outsideColumn");
  Call("outsideRow");
  EXPECT_EQ(fuelHi.GetValue(0, 31), 1.0f);
  EXPECT_EQ(fuelHi.GetValue(31, 31), 2.0f);
}

TEST_F(Builtins, MsgBoxShowsBothTextsExactlyAsTheyArrive) {
  Call("message");
  // This has to be an ASSERT: with no message recorded, the lines below would index an empty list.
  ASSERT_EQ(desktop.messages.size(), 1u);
  // The quotation marks of the script's literal are part of the text that arrives, so Hi is shown
  // as four characters.
  EXPECT_EQ(desktop.messages[0].text, "\"Hi\"");
  EXPECT_EQ(desktop.messages[0].caption, "\"\"");
}

// Called directly, the function gets full doubles and a NaN digit count, not the six-digit texts
// that scripts pass. An exact half moves away from zero: -1.25 to one decimal is -12.5 tenths,
// giving -1.3. 1.005 is no half, as its double lies just below, so it gives 1. With 400 decimals
// the value comes back unchanged, with -400 it becomes 0, and a NaN count acts like 0 decimals.
TEST(RoundDecimal, RoundsHalvesAwayFromZeroAndSurvivesExtremeDigitCounts) {
  struct Case {
    double x, n, expected;
  };
  const Case cases[] = {
      {2.345, 2, 2.35},   {2.5, 0, 3},           {-2.5, 0, -3},    {1234.5678, -2, 1200},
      {0.04, 1, 0},       {1.005, 2, 1},         {-1.25, 1, -1.3}, {7.0, 2.9, 7.0},
      {1.5, 400, 1.5},    {123.0, -400, 0},      {1e300, 10, 1e300}, {2.5, NAN, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundDecimal(c.x, c.n), c.expected) << c.x << " " << c.n;
}

constexpr char kTableScript[] = R"(
num getloign() { return 1000; }
num getlofuelx() { return 4; }
num getlofuely() { return 4; }
num shrink() { return ResizeTable(4, 3, 2); }
num grow() { return ResizeTable(40, 0 - 3, 2); }
num populate() { return PopulateTables(); }
num dump() { return DumpTableBuffers(); }
num quiet() { return refresh(); }
num erasing() { return refresh(0); }
)";

class TableBuiltins : public ScriptedRom {
 protected:
  void SetUp() override {
    Start(kTableScript);
    // Ignition cells are quarter degrees counted from -6, so byte 24 + 4i decodes to exactly i
    // degrees. A wrong address or stride then shows up as a wrong whole number.
    for (int i = 0; i < 16; ++i) Image().WriteByte(1000 + i, static_cast<uint8_t>(24 + 4 * i));
    // The source starts as 2 x 2, smaller than the sixteen prepared bytes, which leaves room for
    // the resize to 4 x 3.
    Table(kIgnLo).SetSource(1000, 2, 2);
  }
};

// A resize and a decode are separate steps: the new counts take effect on the cells when
// PopulateTables runs afterwards.
TEST_F(TableBuiltins, ResizeTableChangesOnlyTheCountsAndPopulateUsesThem) {
  EXPECT_EQ(Call("shrink"), 1);
  EXPECT_EQ(Table(kIgnLo).source, 1000);
  EXPECT_EQ(Table(kIgnLo).GetValue(0, 0), 0.0f) << "nothing is decoded by the resize";
  Call("populate");
  // 4 x 3 cells from the old source: cell (c, r) is byte 1000 + 4r + c.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(Table(kIgnLo).GetValue(c, r), 4 * r + c);
  // Row 3 lies outside the three rows asked for. Its first byte, at 1012, would decode to 12, so a
  // 0 here shows that decoding stopped in time.
  EXPECT_EQ(Table(kIgnLo).GetValue(0, 3), 0.0f);
  Call("grow");
  // Counts are held within the store: 40 columns become 32, and -3 rows become 0.
  EXPECT_EQ(Table(kIgnLo).columns, 32);
  EXPECT_EQ(Table(kIgnLo).rows, 0);
}

// The cell is encoded and then decoded again, so the table ends up showing what the image can
// hold. 12.6 degrees is (12.6 + 6) x 4 = 74.4 steps, stored as 74, which reads back as 74 / 4 - 6
// = 12.5.
TEST_F(TableBuiltins, DumpTableBuffersEncodesIntoTheImageWithoutWritingAFile) {
  Table(kIgnLo).SetValue(1, 1, 12.6f);
  // Drops repaints recorded so far, so that the count of four below belongs to the dump alone.
  desktop.invalidated.clear();
  EXPECT_EQ(Call("dump"), 0);
  // Cell (1, 1) of a map two columns wide lies at 1000 + 1 x 2 + 1.
  EXPECT_EQ(Image().ReadByte(1000 + 2 + 1), 74);
  EXPECT_FLOAT_EQ(Table(kIgnLo).GetValue(1, 1), 12.5f);
  // Every table repaints without erasing, in the order Ign Lo, Ign Hi, Fuel Lo, Fuel Hi.
  ASSERT_EQ(desktop.invalidated.size(), 4u);
  EXPECT_EQ(desktop.invalidated[0], std::make_pair(static_cast<WindowHandle>(13), false));
  EXPECT_EQ(desktop.invalidated[3], std::make_pair(static_cast<WindowHandle>(12), false));
}

// What counts is that an argument is there, not its value: refresh(0) erases although 0 would read
// as false.
TEST_F(TableBuiltins, RefreshErasesOnlyWhenGivenAnArgument) {
  Call("quiet");
  Call("erasing");
  using Repaint = std::pair<WindowHandle, bool>;
  const std::vector<Repaint> expected = {{HeadlessDesktop::kMainWindow, false},
                                         {HeadlessDesktop::kMainWindow, true}};
  // The whole list is compared, so a repaint recorded while the script started would fail the test
  // too.
  EXPECT_EQ(desktop.invalidated, expected);
}

// The same text is spliced into the script and measured by the test, so both see one length.
std::string LongByteList() {
  std::string list = "db 7";
  for (int i = 1; i < 64; ++i) list += ", 7";  // 64 bytes in 191 characters
  return list;
}

const std::string kAssembleScript = R"(
num patch() { return assemble("start: db 1, 2 | dw start", 5000); }
num faulty() { return assemble("db 1 | db 300", 6000); }
num below() { return assemble("db 1", 0 - 5); }
num longer() { return assemble(")" + LongByteList() + R"(", 7000); }
)";

class Assemble : public ScriptedRom {
 protected:
  void SetUp() override { Start(kAssembleScript); }
};

TEST_F(Assemble, WritesTheAssembledBytesAtTheAddress) {
  EXPECT_EQ(Call("patch"), 0);
  const uint8_t expected[] = {1, 2, 0x88, 0x13};  // start is 5000 = 0x1388
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Image().ReadByte(5000 + i), expected[i]) << i;
  // The patch is four bytes long, so the next byte must still be 0.
  EXPECT_EQ(Image().ReadByte(5004), 0);
  EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(Assemble, ASourceLongerThanAPoolEntryIsAssembledWhole) {
  // Guards the test itself: a shorter list would fit a pool entry, and the checks below would then
  // prove nothing.
  EXPECT_GT(LongByteList().size(), 127u);
  Call("longer");
  for (int i = 0; i < 64; ++i) ASSERT_EQ(Image().ReadByte(7000 + i), 7) << i;
  EXPECT_EQ(Image().ReadByte(7064), 0);
  EXPECT_EQ(Strings().Count(), 0) << "sources are not pooled";
}

// Bytes may go into the image only once the whole source has assembled; writing line by line would
// leave the 1 of the first line behind.
TEST_F(Assemble, AFaultWritesNothingAndNamesTheLineInOneMessage) {
  Call("faulty");
  EXPECT_EQ(Image().ReadByte(6000), 0) << "the good first line is not written either";
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].text, "Assembly failed at line 2: value 300 out of range for db");
  EXPECT_EQ(desktop.messages[0].caption, "");
  Call("below");
  ASSERT_EQ(desktop.messages.size(), 2u);
  // Address -5 fails on its first line. The message is the second in the list because the one from
  // faulty is still there, and only the line number is checked, leaving the rest of the wording
  // free.
  EXPECT_NE(desktop.messages[1].text.find("line 1"), std::string::npos) << desktop.messages[1].text;
}

}  // namespace
}  // namespace korvanel
