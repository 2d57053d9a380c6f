// The status bar's texts: the cell under the mouse with the value a save would
// leave and the addresses of its bytes, and the selection's figures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../rom/scripted_rom.h"
#include "app/status_text.h"

namespace korvanel {
namespace {

class StatusTextTest : public ScriptedRom {
 protected:
  // A 4 x 3 low fuel map at 3000 (0x0BB8) whose multipliers are 4 (steps of
  // one), rpm axis bytes of 0, which read as 7940 rpm.
  void SetUp() override {
    Start(kScratchLayoutScript);
    Layout layout;
    layout.lowColumns = 4, layout.lowRows = 3, layout.highColumns = 4, layout.highRows = 3;
    SetLayout(layout);
    std::vector<uint8_t> bytes(kImageSize, 0);
    for (int i = 0; i < 12; ++i) bytes[3000 + i] = static_cast<uint8_t>(10 + i);
    for (int c = 0; c < 4; ++c) bytes[3012 + c] = 4;
    ASSERT_TRUE(OpenImage(bytes));
  }
  static std::string Cell(const HexTable& table, int c, int r) {
    char text[kStatusCapacity];
    FormatCellStatus(table, c, r, text, sizeof text);
    return text;
  }
  static std::string Selection(const HexTable& table) {
    char text[kStatusCapacity];
    FormatSelectionStatus(table, text, sizeof text);
    return text;
  }
};

TEST_F(StatusTextTest, ACellShowsItsLabelsValueSavedValueAndBytes) {
  HexTable& fuel = Table(kFuelLo);
  ASSERT_FLOAT_EQ(fuel.GetValue(0, 1), 14.0f);
  // Column 0 holding 400 needs multiplier 7, so 234.25 is stored as 232.75.
  fuel.SetValue(0, 0, 400.0f);
  fuel.SetValue(0, 1, 234.25f);
  std::vector<uint8_t> before(Image().data, Image().data + kAreaSize);
  float cellsBefore[kMaxTableSize][kMaxTableSize];
  std::memcpy(cellsBefore, fuel.cellValues, sizeof cellsBefore);

  EXPECT_FLOAT_EQ(ValueAfterSaving(fuel, 0, 1), 232.75f);
  EXPECT_FLOAT_EQ(ValueAfterSaving(fuel, 0, 0), 399.0f);  // 228 steps of 1.75
  std::string pressure = PressureLabel(0);
  const char* unit = label.psi ? "psi" : "in/Hg";
  EXPECT_EQ(Cell(fuel, 0, 1), "7940 rpm, " + pressure + " " + unit +
                                  ": 234.25, saved as 232.75; byte 0x0BBC, multiplier 0x0BC4");
  // Neither the image nor the table changed on the way.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), Image().data));
  EXPECT_EQ(std::memcmp(cellsBefore, fuel.cellValues, sizeof cellsBefore), 0);

  // An ignition map has no multiplier row; its byte is 1000 + 2 x 4 + 3.
  HexTable& ignition = Table(kIgnLo);
  ignition.SetValue(3, 2, 10.1f);  // stored in steps of 0.25
  EXPECT_FLOAT_EQ(ValueAfterSaving(ignition, 3, 2), 10.0f);
  std::string text = Cell(ignition, 3, 2);
  EXPECT_NE(text.find(": 10.10, saved as 10.00; byte 0x03F3"), std::string::npos) << text;
  EXPECT_EQ(text.find("multiplier"), std::string::npos);
  // Outside the used area there is nothing to say.
  EXPECT_EQ(Cell(fuel, 4, 0), "");
  EXPECT_EQ(Cell(fuel, 0, 3), "");
  EXPECT_EQ(Cell(fuel, -1, 0), "");
}

// A script that shrinks the table changes its own sizes only: the fuel
// decoder still reads the cells and multipliers by the scripts' 4 x 3, and the
// status text names the bytes it reads.
TEST_F(StatusTextTest, AResizedFuelMapNamesTheBytesItsDecoderReads) {
  HexTable& fuel = Table(kFuelLo);
  fuel.SetSource(fuel.source, 2, 2);
  fuel.Populate();
  EXPECT_FLOAT_EQ(fuel.GetValue(1, 1), 15.0f);  // byte 15 at 3000 + 4 + 1, multiplier 4
  int64_t multiplier = 0;
  EXPECT_EQ(CellAddress(fuel, 1, 1, multiplier), 3005);
  EXPECT_EQ(multiplier, 3013);
  EXPECT_NE(Cell(fuel, 1, 1).find("byte 0x0BBD, multiplier 0x0BC5"), std::string::npos) << Cell(fuel, 1, 1);
}

TEST_F(StatusTextTest, TheSelectionShowsCountMinimumMaximumAndMean) {
  HexTable& fuel = Table(kFuelLo);
  EXPECT_EQ(Selection(fuel), "");
  fuel.SetSelected(0, 0, true);  // 10
  fuel.SetSelected(1, 2, true);  // 19
  fuel.SetSelected(3, 1, true);  // 17
  EXPECT_EQ(Selection(fuel), "3 selected: min 10.00, max 19.00, mean 15.33");
  // A flag outside the used area is no selected cell.
  fuel.SetSelected(9, 9, true);
  EXPECT_EQ(Selection(fuel), "3 selected: min 10.00, max 19.00, mean 15.33");
  fuel.SetValue(0, 0, -2.5f);
  EXPECT_EQ(Selection(fuel), "3 selected: min -2.50, max 19.00, mean 11.17");
}

}  // namespace
}  // namespace korvanel
