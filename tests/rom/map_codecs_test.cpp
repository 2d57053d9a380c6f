// Tests of the map encodings: axis labels, cell decoding and encoding, with
// the scripts answering where each map lies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "rom/map_codecs.h"
#include "scripted_rom.h"

namespace korvanel {
namespace {

class MapCodecs : public ScriptedRom {
 protected:
  void SetUp() override {
    Start(kScratchLayoutScript);
    SetLayout(layout);
  }
  void Relayout() { SetLayout(layout); }
  uint8_t* At(int32_t address) { return Image().ByteAt(address); }

  Layout layout;
};

TEST_F(MapCodecs, PressureLabelsFollowTheAxisByteAndTheScale) {
  struct Case {
    float scale;
    uint8_t byte;
    int32_t column;
    const char* text;
    bool psi;
  };
  const Case cases[] = {
      {1.0f, 255, 3, "0.03", false},   // e = 999, not 1000: the constant lies below 4/7
      {1.0f, 0, 3, "0.03", false},     // a zero byte past the first column reads as 255
      {1.0f, 0, 0, "29.54", false},    // ... but not in the first column
      {1.5f, 255, 3, "7.34", true},    // e = 1499
      {1.5f, 128, 3, "7.33", false},   // k = 878, e = 752
      {1.75f, 146, 3, "0.00", true},   // k = 1001, e = 1000: the first boost step
      {1.75f, 145, 3, "0.18", false},
      {1.0502f, 255, 3, "0.74", true}, // e = 1050: 0.73 with double constants
      {-1.0f, 255, 3, "-29.39", true}, // e = -999: compared unsigned, a boost label
  };
  for (const Case& c : cases) {
    layout.scale = c.scale;
    Relayout();
    *At(100 + c.column) = c.byte;
    label.psi = !c.psi;
    EXPECT_STREQ(PressureLabel(c.column), c.text) << c.scale << " " << int(c.byte);
    EXPECT_EQ(label.psi, c.psi) << c.scale << " " << int(c.byte);
  }
  label.psi = true;
  EXPECT_STREQ(PressureLabel(-1), "in/Hg");
  EXPECT_FALSE(label.psi);
}

TEST_F(MapCodecs, AHugeScaleSaturatesInsteadOfOverflowing) {
  layout.scale = 1e30f;
  Relayout();
  *At(101) = 255;
  // e saturates at the largest 32-bit integer: a boost label, far off the scale.
  EXPECT_STREQ(PressureLabel(1), "31567995.29");
  EXPECT_TRUE(label.psi);
}

TEST_F(MapCodecs, RpmLabelsDecodeTheirAxisBytes) {
  struct Case {
    uint8_t byte;
    int32_t row;
    const char* low;
    const char* high;
  };
  const Case cases[] = {{0, 0, "500", "0"},      {0, 1, "7940", "8976"}, {1, 1, "507", "35"},
                        {5, 1, "539", "176"},    {63, 1, "992", "2217"}, {64, 1, "1000", "2252"},
                        {100, 1, "1563", "3520"}, {128, 1, "2000", "4505"},
                        {192, 1, "4001", "6758"}, {255, 1, "7940", "8976"}};
  for (const Case& c : cases) {
    *At(200 + c.row) = c.byte;
    *At(240 + c.row) = c.byte;
    EXPECT_STREQ(LowCamRpmLabel(c.row), c.low) << int(c.byte);
    EXPECT_STREQ(HighCamRpmLabel(c.row), c.high) << int(c.byte);
  }
  EXPECT_STREQ(LowCamRpmLabel(-1), "RPM");
  EXPECT_STREQ(HighCamRpmLabel(-1), "RPM");
}

TEST_F(MapCodecs, LabelsOfAnAxisPastTheAreaReadZeroBytes) {
  layout.pressureAxis = kAreaSize - 1;
  layout.lowRpmAxis = -5;
  Relayout();
  EXPECT_STREQ(PressureLabel(1), "0.03");  // byte 0 outside, read as 255
  EXPECT_STREQ(LowCamRpmLabel(0), "500");  // row 0 reads byte 0 at address -5
}

TEST_F(MapCodecs, IgnitionCellsAreQuarterDegreesFromMinusSix) {
  uint8_t bytes[] = {0, 24, 255, 65};
  std::memcpy(At(1000), bytes, sizeof bytes);
  HexTable& table = Table(kIgnLo);
  table.SetSource(1000, 4, 1);
  table.Populate();
  const float expected[] = {-6.0f, 0.0f, 57.75f, 10.25f};
  for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(table.GetValue(c, 0), expected[c]);
}

TEST_F(MapCodecs, IgnitionEncodingRoundsDownAndHoldsEveryValueWithinAByte) {
  HexTable& table = Table(kIgnHi);
  table.SetSource(2000, 3, 2);
  const float values[2][3] = {{-7.5f, 12.6f, 10.3f}, {60.0f, NAN, 57.75f}};
  const uint8_t bytes[2][3] = {{0, 74, 65}, {255, 0, 255}};
  const float readBack[2][3] = {{-6.0f, 12.5f, 10.25f}, {57.75f, -6.0f, 57.75f}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) table.SetValue(c, r, values[r][c]);
  table.WriteBack();
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(*At(2000 + r * 3 + c), bytes[r][c]) << c << "," << r;
      EXPECT_FLOAT_EQ(table.GetValue(c, r), readBack[r][c]) << c << "," << r;
    }
  }
  EXPECT_EQ(*At(2006), 0) << "nothing beyond the map is written";
}

// Part steps are cut toward zero, even three quarters of one: 10.2 degrees is
// 64.8 quarter steps from byte 0, stored as 64; -0.1 is 23.6, stored as 23.
TEST_F(MapCodecs, IgnitionEncodingCutsPartStepsEvenNearTheNextOne) {
  HexTable& table = Table(kIgnLo);
  table.SetSource(1000, 2, 1);
  table.SetValue(0, 0, 10.2f);
  table.SetValue(1, 0, -0.1f);
  table.WriteBack();
  EXPECT_EQ(*At(1000), 64);
  EXPECT_EQ(*At(1001), 23);
  EXPECT_FLOAT_EQ(table.GetValue(0, 0), 10.0f);
  EXPECT_FLOAT_EQ(table.GetValue(1, 0), -0.25f);
}

TEST_F(MapCodecs, FuelColumnsGetTheSmallestMultiplierThatHoldsTheirLargestValue) {
  layout.lowColumns = 4;
  layout.lowRows = 3;
  Relayout();
  HexTable& table = Table(kFuelLo);
  table.SetSource(3000, 4, 3);
  struct Column {
    float values[3];
    uint8_t bytes[3];
    uint8_t multiplier;
    float readBack[3];
  };
  const Column columns[4] = {
      {{10.0f, 20.0f, 150.25f}, {13, 26, 200}, 3, {9.75f, 19.5f, 150.0f}},
      {{0.0f, 63.75f, 1.3f}, {0, 255, 5}, 1, {0.0f, 63.75f, 1.25f}},
      {{0.0f, 0.0f, 0.0f}, {0, 0, 0}, 1, {0.0f, 0.0f, 0.0f}},
      // Negative values are stored as 0; a column beyond 16,192.75 takes the
      // largest multiplier and its cells are capped instead of wrapping.
      {{-5.0f, 20000.0f, 100.0f}, {0, 255, 1}, 254, {0.0f, 16192.5f, 63.5f}},
  };
  // Bytes that decode to none of the values: every column is changed.
  for (int i = 0; i < 16; ++i) *At(3000 + i) = 0xEE;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) table.SetValue(c, r, columns[c].values[r]);
  table.WriteBack();
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(*At(3000 + 12 + c), columns[c].multiplier) << "column " << c;
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(*At(3000 + r * 4 + c), columns[c].bytes[r]) << c << "," << r;
      EXPECT_FLOAT_EQ(table.GetValue(c, r), columns[c].readBack[r]) << c << "," << r;
    }
  }
}

// A column that holds exactly what its bytes decode to keeps its bytes and its
// multiplier, whatever the multiplier (one larger than needed, 255, 0); only
// a column with a changed cell is encoded anew, with the smallest multiplier
// that holds it (at most 254).
TEST_F(MapCodecs, AnUntouchedColumnKeepsItsBytesAndOnlyAChangedOneIsEncodedAnew) {
  layout.highColumns = 3;
  layout.highRows = 2;
  Relayout();
  const uint8_t stored[9] = {255, 200, 17,   // row 0
                             4,   3,   0,    // row 1
                             255, 9,   0};   // multipliers: 255, 9 (3 would do), 0
  for (int i = 0; i < 9; ++i) *At(4000 + i) = stored[i];
  HexTable& table = Table(kFuelHi);
  table.SetSource(4000, 3, 2);
  table.Populate();
  EXPECT_FLOAT_EQ(table.GetValue(0, 0), 16256.25f);
  EXPECT_FLOAT_EQ(table.GetValue(0, 1), 255.0f);
  EXPECT_FLOAT_EQ(table.GetValue(1, 0), 450.0f);
  EXPECT_FLOAT_EQ(table.GetValue(2, 0), 0.0f);
  table.WriteBack();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(*At(4000 + i), stored[i]) << "byte " << i;

  // One cell of the multiplier-255 column changed: that column alone is
  // encoded anew, within 254.
  table.SetValue(0, 1, 250.0f);
  table.WriteBack();
  EXPECT_EQ(*At(4006), 254);
  EXPECT_EQ(*At(4000), 255);
  EXPECT_EQ(*At(4003), 3);
  EXPECT_FLOAT_EQ(table.GetValue(0, 0), 16192.5f);
  for (int i : {1, 2, 4, 5, 7, 8}) EXPECT_EQ(*At(4000 + i), stored[i]) << "byte " << i;
}

TEST_F(MapCodecs, FuelDecodingAsksTheScriptsForStrideAndMultiplierRow) {
  // The scripts say 2 x 2 while the table was made 1 x 1: the cell comes
  // from the script's layout.
  layout.lowColumns = 2;
  layout.lowRows = 2;
  Relayout();
  uint8_t map[] = {8, 0, 0, 0, /*multipliers*/ 3, 1};
  std::memcpy(At(3000), map, sizeof map);
  HexTable& table = Table(kFuelLo);
  table.SetSource(3000, 1, 1);
  table.Populate();
  EXPECT_FLOAT_EQ(table.GetValue(0, 0), 6.0f);  // 8 x 3 / 4
}

TEST_F(MapCodecs, MapsReachingPastTheAreaReadZerosAndWriteOnlyInside) {
  layout.lowIgnition = kAreaSize - 2;
  layout.lowFuel = kAreaSize - 3;
  layout.lowColumns = 2;
  layout.lowRows = 2;
  Relayout();
  HexTable& ignition = Table(kIgnLo);
  HexTable& fuel = Table(kFuelLo);
  ignition.SetSource(kAreaSize - 2, 2, 2);
  fuel.SetSource(kAreaSize - 3, 2, 2);
  for (HexTable* table : {&ignition, &fuel})
    for (int c = 0; c < 2; ++c)
      for (int r = 0; r < 2; ++r) table->SetValue(c, r, 10.0f);
  ignition.WriteBack();
  EXPECT_EQ(*At(kAreaSize - 1), 64);  // cell (1, 0) is the last byte of the area
  EXPECT_FLOAT_EQ(ignition.GetValue(0, 1), -6.0f);  // cell (0, 1) lies outside
  fuel.WriteBack();
  EXPECT_EQ(*At(kAreaSize - 3), 40);
  EXPECT_FLOAT_EQ(fuel.GetValue(0, 1), 0.0f);
}

TEST_F(MapCodecs, AddAndMultiplyWorkInSinglePrecisionOnTheSelection) {
  HexTable& table = Table(kFuelLo);
  table.SetSource(3000, 2, 1);
  table.SetValue(0, 0, 0.1f);
  table.SetValue(1, 0, 3.0f);
  table.SetSelected(0, 0, true);
  table.AddToSelected(0.2f);
  EXPECT_EQ(table.GetValue(0, 0), 0.1f + 0.2f);
  table.SetSelected(1, 0, true);
  table.MultiplySelected(1.1f);
  EXPECT_EQ(table.GetValue(0, 0), (0.1f + 0.2f) * 1.1f);
  EXPECT_EQ(table.GetValue(1, 0), 3.0f * 1.1f);
}

// Each question leaves one digit in `trail`, so a test sees which questions a
// codec asks, how often and in what order.
constexpr char kQuestionTrailScript[] = R"(
num trail = 0;
num mark(num code) { trail = (trail * 10) + code; return 0; }
num getlofuel() { mark(1); return 3000; }
num getlofuelx() { mark(2); return 2; }
num getlofuely() { mark(3); return 1; }
num getmapscl() { mark(4); return 100; }
num getmapsen() { mark(5); return 1; }
num gethirpm() { mark(6); return 240; }
num getloign() { mark(7); return 1000; }
num gethifuelx() { mark(8); return 2; }
num gethifuely() { mark(9); return 1; }
num boost() { return SetBoostFuelMaps(90); }
num retard() { return SetIgnitionRetard(1); }
num gettrail() { num t = trail; trail = 0; return t; }
)";

class CodecQuestions : public ScriptedRom {
 protected:
  void SetUp() override { Start(kQuestionTrailScript); }
};

TEST_F(CodecQuestions, CodecsAndGeneratorsAskTheirQuestionsInOrderAndAsOftenAsTheyRun) {
  Call("gettrail");
  Table(kFuelLo).SetSource(3000, 2, 1);
  Table(kFuelLo).Populate();
  EXPECT_EQ(Call("gettrail"), 123123) << "map, columns, rows for every cell";
  Table(kFuelLo).WriteBack();
  EXPECT_EQ(Call("gettrail"), 1123123) << "the encoder asks for the map once";
  Table(kIgnLo).SetSource(1000, 2, 1);
  Table(kIgnLo).WriteBack();
  EXPECT_EQ(Call("gettrail"), 7);
  PressureLabel(1);
  PressureLabel(-1);
  HighCamRpmLabel(0);
  HighCamRpmLabel(-1);
  EXPECT_EQ(Call("gettrail"), 456) << "headers ask nothing";
  Call("boost");
  EXPECT_EQ(Call("gettrail"), 238945) << "sizes, then the axis and the scale";
  Call("retard");
  EXPECT_EQ(Call("gettrail"), 23895);
}

TEST(MultiplierFor, IsTheCeilingOfAQuarterOf255WithinItsRange) {
  struct Case {
    int64_t n;
    int32_t k;
  };
  for (Case c : {Case{0, 0}, Case{-4, 0}, Case{1, 1}, Case{255, 1}, Case{256, 2}, Case{601, 3},
                 Case{64515, 253}, Case{64516, 254}, Case{64770, 254}, Case{64771, 0}})
    EXPECT_EQ(MultiplierFor(c.n), c.k) << c.n;
}

}  // namespace
}  // namespace korvanel
