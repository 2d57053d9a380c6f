// Tests of sessions: a second image beside the program's own, decoded and
// labelled through itself, built-ins in the session of their host call, and
// the one reset of everything that belongs to an image.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "rom/map_codecs.h"
#include "rom/session.h"
#include "scripted_rom.h"

namespace korvanel {
namespace {

class Sessions : public ScriptedRom {
 protected:
  void SetUp() override {
    Start(kScratchLayoutScript);
    layout.lowColumns = 2;
    layout.lowRows = 1;
    SetLayout(layout);
  }
  // A 2 x 1 low-cam fuel map at 3000: its cells, then its multiplier row.
  static void WriteFuelMap(RomImage& image, uint8_t first, uint8_t second, uint8_t multiplier) {
    const uint8_t bytes[] = {first, second, multiplier, multiplier};
    for (int i = 0; i < 4; ++i) image.WriteByte(3000 + i, bytes[i]);
  }
  static void DecodeFuelLo() {
    Table(kFuelLo).SetSource(3000, 2, 1);
    PopulateTables();
  }

  Layout layout;
};

TEST_F(Sessions, ASecondSessionDecodesItsOwnImageAndLeavesTheFirstAlone) {
  WriteFuelMap(Image(), 4, 8, 1);
  DecodeFuelLo();
  auto comparison = std::make_unique<Session>();
  EXPECT_EQ(comparison->tables.tables[kFuelLo].session, comparison.get());
  EXPECT_EQ(Table(kFuelLo).session, &ProgramSession());
  // The scripts answer the layout from the session's own image, so it is laid out too.
  RomImage& image = comparison->image;
  const Layout& answers = layout;
  const float scratch[] = {answers.scale, answers.pressureAxis, answers.lowRpmAxis, answers.highRpmAxis,
                           answers.lowIgnition, answers.highIgnition, answers.lowFuel, answers.highFuel,
                           answers.lowColumns, answers.lowRows, answers.highColumns, answers.highRows};
  for (int i = 0; i < 12; ++i) image.WriteFloat(40000 + 4 * i, scratch[i]);
  WriteFuelMap(image, 40, 80, 2);
  InstallTableCodecs(*comparison);
  PointTablesAtMaps(*comparison);
  HexTable& theirs = comparison->tables.tables[kFuelLo];
  EXPECT_EQ(theirs.columns, 2);
  EXPECT_FLOAT_EQ(theirs.GetValue(0, 0), 20.0f);
  EXPECT_FLOAT_EQ(theirs.GetValue(1, 0), 40.0f);
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(0, 0), 1.0f);
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(1, 0), 2.0f);
  EXPECT_EQ(ProgramSession().image.ReadByte(3000), 4) << "the comparison wrote only its own image";
  // Encoded in its session, a table writes only its own session's image.
  theirs.SetValue(0, 0, 30.0f);
  theirs.WriteBack();
  EXPECT_EQ(image.ReadByte(3000), 120);  // 30 in quarter steps under multiplier 1
  EXPECT_EQ(image.ReadByte(3002), 1);
  EXPECT_EQ(ProgramSession().image.ReadByte(3000), 4);
  // Decoded again, the program's tables still read the program's image.
  DecodeFuelLo();
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(1, 0), 2.0f);
}

TEST_F(Sessions, EachLabelIsReadFromItsTablesSessionIntoItsCallersText) {
  std::string own = PressureLabel(0);
  EXPECT_EQ(own, label.text);
  auto comparison = std::make_unique<Session>();
  Layout other = layout;
  other.scale = 1.75f;
  for (int i = 0; i < 12; ++i) comparison->image.WriteFloat(40000 + 4 * i, 0);
  comparison->image.WriteFloat(40000, other.scale);
  comparison->image.WriteFloat(40004, other.pressureAxis);
  comparison->image.WriteByte(static_cast<int64_t>(other.pressureAxis) + 3, 146);  // k = 1001: the first boost step
  InstallTableCodecs(*comparison);
  AxisLabel theirs;
  const char* text = comparison->tables.tables[kIgnLo].ColumnLabelText(3, theirs);
  EXPECT_EQ(text, theirs.text);
  EXPECT_STREQ(text, "0.00");
  EXPECT_TRUE(theirs.psi);
  // The program's own label and its unit are untouched by it.
  EXPECT_EQ(own, label.text);
  EXPECT_FALSE(label.psi);
}

// A built-in is handed the session of the host call it runs under, however
// deep; outside any such call, the program's own.
TEST_F(Sessions, BuiltInsWorkInTheSessionOfTheirHostCall) {
  double value = 0;
  int32_t kind = 0;
  ASSERT_TRUE(Engine().RunLine("num peek() { return readbyte(7); }", value, kind));
  auto first = std::make_unique<Session>();
  auto second = std::make_unique<Session>();
  Image().WriteByte(7, 1);
  first->image.WriteByte(7, 2);
  second->image.WriteByte(7, 3);
  EXPECT_EQ(HostCall("peek"), 1);
  EXPECT_EQ(HostCall(*first, "peek"), 2);
  EXPECT_EQ(HostCall(*second, "peek"), 3);
  EXPECT_EQ(Engine().CurrentSession(), &ProgramSession()) << "each call gives the session before it back";
  EXPECT_EQ(HostCall("peek"), 1);
}

TEST_F(Sessions, ResetSessionGoesBackToTheProgramsOwnAndClearsIt) {
  desktop.openAnswers.push_back("other.bin");
  WriteBytes("other.bin", {1, 2, 3});
  const char* none[8] = {};
  ASSERT_EQ(NativeOpenFile(ProgramSession(), none), 1);
  WriteFuelMap(Image(), 4, 8, 1);
  DecodeFuelLo();
  auto comparison = std::make_unique<Session>();
  Engine().SetSession(comparison.get());

  ResetSession();
  EXPECT_EQ(Engine().CurrentSession(), &ProgramSession());
  EXPECT_EQ(&TheTables(), &ProgramSession().tables);
  EXPECT_STREQ(ProgramSession().importPath, "");
  EXPECT_EQ(Image().ReadByte(3000), 0);
  EXPECT_EQ(Image().ReadFloat(40032), 0.0f) << "the whole area is cleared, not only the image";
  EXPECT_EQ(Table(kFuelLo).columns, 0);
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(1, 0), 0.0f);
  EXPECT_EQ(Table(kFuelLo).codec.DecodeCell, nullptr);
  // The tables still read the program's image.
  Image().WriteByte(7, 9);
  Table(kFuelLo).SetSource(7, 1, 1);
  EXPECT_EQ(Table(kFuelLo).RawByte(0, 0), 9);
}

}  // namespace
}  // namespace korvanel
