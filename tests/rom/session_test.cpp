// Tests of sessions: a second image beside the program's own, made current for
// a scoped decode, and the one reset of everything that belongs to an image.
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
  {
    SessionScope scope(*comparison);
    EXPECT_EQ(&Image(), &comparison->image);
    EXPECT_EQ(&Table(kFuelLo), &comparison->tables.tables[kFuelLo]);
    // The scripts answer the layout from the current image, so it is laid out too.
    SetLayout(layout);
    WriteFuelMap(Image(), 40, 80, 2);
    InstallTableCodecs();
    DecodeFuelLo();
    EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(0, 0), 20.0f);
    EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(1, 0), 40.0f);
  }
  EXPECT_EQ(&TheSession(), &ProgramSession());
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(0, 0), 1.0f);
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(1, 0), 2.0f);
  EXPECT_EQ(ProgramSession().image.ReadByte(3000), 4) << "the comparison wrote only its own image";
  EXPECT_FLOAT_EQ(comparison->tables.tables[kFuelLo].GetValue(1, 0), 40.0f);
  // Decoded again, the program's tables still read the program's image.
  DecodeFuelLo();
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(1, 0), 2.0f);
}

TEST_F(Sessions, EachSessionHasItsOwnLabelTextAndPsiFlag) {
  const char* own = PressureLabel(0);
  EXPECT_EQ(own, ProgramSession().labelText);
  std::string ownText = own;
  auto comparison = std::make_unique<Session>();
  {
    SessionScope scope(*comparison);
    Layout other = layout;
    other.scale = 1.75f;
    SetLayout(other);
    Image().WriteByte(static_cast<int64_t>(other.pressureAxis) + 3, 146);  // k = 1001: the first boost step
    const char* text = PressureLabel(3);
    EXPECT_EQ(text, comparison->labelText);
    EXPECT_STREQ(text, "0.00");
    EXPECT_TRUE(TheTables().psiLabelFlag);
  }
  EXPECT_EQ(ownText, ProgramSession().labelText);
  EXPECT_FALSE(TheTables().psiLabelFlag);
}

TEST_F(Sessions, ScopesNestAndEachGivesBackTheSessionBeforeIt) {
  auto first = std::make_unique<Session>();
  auto second = std::make_unique<Session>();
  {
    SessionScope outer(*first);
    {
      SessionScope inner(*second);
      EXPECT_EQ(&TheSession(), second.get());
      EXPECT_EQ(&TheTables(), &second->tables);
    }
    EXPECT_EQ(&TheSession(), first.get());
    EXPECT_EQ(&TheTables(), &first->tables);
  }
  EXPECT_EQ(&TheSession(), &ProgramSession());
  EXPECT_EQ(&TheTables(), &ProgramSession().tables);
}

TEST_F(Sessions, ResetSessionGoesBackToTheProgramsOwnAndClearsIt) {
  desktop.openAnswers.push_back("other.bin");
  WriteBytes("other.bin", {1, 2, 3});
  const char* none[8] = {};
  ASSERT_EQ(NativeOpenFile(none), 1);
  WriteFuelMap(Image(), 4, 8, 1);
  DecodeFuelLo();
  PressureLabel(0);
  TheTables().psiLabelFlag = true;
  auto comparison = std::make_unique<Session>();
  InstallSession(comparison.get());

  ResetSession();
  EXPECT_EQ(&TheSession(), &ProgramSession());
  EXPECT_EQ(&TheTables(), &ProgramSession().tables);
  EXPECT_STREQ(TheSession().importPath, "");
  EXPECT_STREQ(TheSession().labelText, "");
  EXPECT_FALSE(TheTables().psiLabelFlag);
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
