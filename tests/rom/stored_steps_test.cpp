// Cells hold what a save stores: quantising at the end of every step, limits,
// the multiplier line, key steps, and undo across a save.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "rom/map_codecs.h"
#include "rom/stored_steps.h"
#include "rom/undo_history.h"
#include "scripted_rom.h"

namespace korvanel {
namespace {

// Fuel Lo: 4 columns x 20 rows at 3000, its multipliers at 3080; Ign Lo at 1000.
constexpr char kLayout[] = R"(
num getmapsen() { return 1.75; }
num getmapscl() { return 100; }
num getlorpm() { return 200; }
num gethirpm() { return 240; }
num getloign() { return 1000; }
num gethiign() { return 2000; }
num getlofuel() { return 3000; }
num gethifuel() { return 4000; }
num getlofuelx() { return 4; }
num getlofuely() { return 20; }
num gethifuelx() { return 4; }
num gethifuely() { return 20; }
)";
constexpr int32_t kFuel = 3000, kColumns = 4, kRows = 20;

class StoredSteps : public ScriptedRom {
 protected:
  void SetUp() override { Start(kLayout); }

  // An image whose Fuel Lo column c holds bytes 230 + c + r under multiplier
  // 5 + c (steps of 1.25, 1.5, 1.75, 2.0), the smallest that holds each
  // column, as a save chooses them; Ign Lo bytes 24 + r; Fuel Hi zeros under
  // multiplier 1.
  static std::vector<uint8_t> ImageBytes() {
    std::vector<uint8_t> bytes(kImageSize, 0);
    for (int32_t c = 0; c < kColumns; ++c) {
      for (int32_t r = 0; r < kRows; ++r) {
        bytes[static_cast<size_t>(kFuel + r * kColumns + c)] = static_cast<uint8_t>(230 + c + r);
        bytes[static_cast<size_t>(1000 + r * kColumns + c)] = static_cast<uint8_t>(24 + r);
      }
      bytes[static_cast<size_t>(kFuel + kColumns * kRows + c)] = static_cast<uint8_t>(5 + c);
      bytes[static_cast<size_t>(4000 + kColumns * kRows + c)] = 1;
    }
    return bytes;
  }
  void OpenDemoImage() {
    ASSERT_TRUE(OpenImage(ImageBytes()));
    desktop.details.clear();
  }
  // One edit as the program makes it: a step whose end quantises.
  template <typename Change>
  void Edit(Change change) {
    UndoStep step("Edit", UndoScope::Tables);
    change();
  }
  static void SelectOnly(HexTable& table, int32_t column, int32_t row) {
    table.ClearSelection();
    table.SetSelected(column, row, true);
  }
  // "11.02 psi": the pressure label of a column and its unit.
  std::string Label(int32_t column) {
    std::string text = PressureLabel(column);
    return text + (label.psi ? " psi" : " In/Hg");
  }
  std::string Details() const {
    std::string all;
    for (const std::string& line : desktop.details) all += line + "|";
    return all;
  }
};

TEST_F(StoredSteps, EnteredValuesGoToTheNearestStoredStepWithinTheLimits) {
  OpenDemoImage();
  struct Case {
    TableNumber table;
    int32_t column;
    float entered, shown;
  } cases[] = {
      {kIgnLo, 0, 12.6f, 12.5f},     // nearest, as before
      {kIgnLo, 0, 12.63f, 12.75f},   // nearest, not the step below
      {kIgnLo, 0, -0.1f, 0.0f},
      {kIgnLo, 0, 80.0f, 57.75f},    // beyond the byte: the limit
      {kIgnLo, 0, -20.0f, -6.0f},
      {kFuelLo, 0, 126.9f, 127.5f},  // steps of 1.25: 101.52 steps, nearest 102
      {kFuelLo, 0, 126.8f, 126.25f},
      {kFuelLo, 1, -50.0f, 0.0f},
      // Beyond every multiplier's range: 255 steps of 254 / 4.
      {kFuelLo, 2, 100000.0f, 16192.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entered));
    HexTable& table = Table(c.table);
    Edit([&] { table.SetValue(c.column, 3, c.entered); });
    EXPECT_EQ(table.GetValue(c.column, 3), c.shown);
    History().Undo();
  }
  EXPECT_EQ(Details(),
            "1 value in Ign Lo set to 57.75, the largest it stores|"
            "1 value in Ign Lo set to -6.00, the smallest it stores|"
            "1 value in Fuel Lo set to 0.00, the smallest it stores|"
            "1 value in Fuel Lo set to 16192.50, the largest it stores; "
            "Fuel Lo, column " + Label(2) +
                ": multiplier 7 \xE2\x86\x92 254, 19 other cells now in steps of 63.50|");
}

TEST_F(StoredSteps, AQuantisedColumnIsWhatASaveStoresAndChoosesItsMultiplierAgain) {
  OpenDemoImage();
  HexTable& table = Table(kFuelLo);
  // Columns of every scale, and the edges: a largest value just above a
  // multiplier's range (rounded down it would fall below it), one a little
  // past 255 steps of multiplier 1, zeros and the largest storable.
  std::mt19937 random(21);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float edges[] = {127.75f, 63.9f, 64.1f, 0.0f, 16192.5f, 16192.7f, 0.1f, 191.3f};
  for (int round = 0; round < 400; ++round) {
    const float scale = std::pow(10.0f, 4.2f * unit(random));
    Edit([&] {
      for (int32_t c = 0; c < kColumns; ++c)
        for (int32_t r = 0; r < kRows; ++r)
          table.SetValue(c, r, (r == 0 && round < 8 * kColumns) ? edges[(round + c) % 8]
                                                               : scale * unit(random));
    });
    float shown[kColumns][kRows];
    for (int32_t c = 0; c < kColumns; ++c)
      for (int32_t r = 0; r < kRows; ++r) shown[c][r] = table.GetValue(c, r);
    table.WriteBack();  // as Save encodes and decodes again
    for (int32_t c = 0; c < kColumns; ++c) {
      EXPECT_EQ(static_cast<int32_t>(*Image().ByteAt(kFuel + kColumns * kRows + c)),
                FuelColumnMultiplier(shown[c], kRows));
      for (int32_t r = 0; r < kRows; ++r)
        ASSERT_EQ(table.GetValue(c, r), shown[c][r]) << "round " << round << ", " << c << "," << r;
    }
  }
}

TEST_F(StoredSteps, AMultiplierChangeIsToldAndOneUndoRestoresEveryCellAndByteAfterASave) {
  OpenDemoImage();
  const std::vector<uint8_t> original = ImageBytes();
  HexTable& table = Table(kFuelLo);
  float opened[kRows];
  for (int32_t r = 0; r < kRows; ++r) opened[r] = table.GetValue(0, r);

  // 1500 in a column of steps of 1.25 (multiplier 5): 6000 quarters need
  // multiplier 24, and every other cell moves to a step of 6.
  Edit([&] { table.SetValue(0, 4, 1500.0f); });
  int32_t moved = 0;
  for (int32_t r = 0; r < kRows; ++r) {
    const float expected = r == 4 ? 1500.0f : std::floor(opened[r] / 6.0f + 0.5f) * 6.0f;
    EXPECT_EQ(table.GetValue(0, r), expected) << r;
    if (r != 4 && expected != opened[r]) ++moved;
  }
  ASSERT_GT(moved, 10);
  EXPECT_EQ(Details(), "Fuel Lo, column " + Label(0) +
                           ": multiplier 5 \xE2\x86\x92 24, " + std::to_string(moved) +
                           " other cells now in steps of 6.00|");

  // Save: nothing shown changes, and the file holds the new multiplier.
  float shown[kRows];
  for (int32_t r = 0; r < kRows; ++r) shown[r] = table.GetValue(0, r);
  ASSERT_TRUE(Image().Save());
  for (int32_t r = 0; r < kRows; ++r) EXPECT_EQ(table.GetValue(0, r), shown[r]) << r;
  EXPECT_EQ(ReadBytes("image.bin")[kFuel + kColumns * kRows], 24);

  // One undo gives back every cell and every byte; a save then writes the
  // original file again, and the redo is still there.
  ASSERT_TRUE(History().Undo());
  for (int32_t r = 0; r < kRows; ++r) EXPECT_EQ(table.GetValue(0, r), opened[r]) << r;
  EXPECT_EQ(std::memcmp(Image().data, original.data(), kImageSize), 0);
  ASSERT_TRUE(Image().Save());
  EXPECT_EQ(ReadBytes("image.bin"), original);
  ASSERT_TRUE(History().CanRedo());
  ASSERT_TRUE(History().Redo());
  EXPECT_EQ(table.GetValue(0, 4), 1500.0f);
  EXPECT_EQ(*Image().ByteAt(kFuel + kColumns * kRows), 24) << "the saved bytes come back too";
  EXPECT_EQ(History().UndoCount(), 1) << "saves are no steps of their own";
  EXPECT_STREQ(History().UndoName(), "Edit in Fuel Lo");
}

TEST_F(StoredSteps, KeyStepsMoveByWholeStoredStepsSoThatEveryPressChangesTheFile) {
  OpenDemoImage();
  // Fuel Lo columns have steps 1.25, 1.5, 1.75 and 2; ignition 0.25.
  struct Case {
    TableNumber table;
    int32_t column;
    float amount, move;
  } cases[] = {
      {kFuelLo, 0, 0.25f, 1.25f},  {kFuelLo, 0, -0.25f, -1.25f}, {kFuelLo, 0, 5.0f, 5.0f},
      {kFuelLo, 1, 5.0f, 4.5f},    {kFuelLo, 2, 5.0f, 5.25f},    {kFuelLo, 3, -5.0f, -6.0f},
      {kIgnLo, 0, 0.25f, 0.25f},   {kIgnLo, 1, -5.0f, -5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(TableNameOf(c.table)) + " " + std::to_string(c.column) + " " +
                 std::to_string(c.amount));
    HexTable& table = Table(c.table);
    SelectOnly(table, c.column, 5);
    const float before = table.GetValue(c.column, 5);
    const uint8_t byte = table.RawByte(c.column, 5);
    Edit([&] { StepSelected(table, c.amount); });
    EXPECT_EQ(table.GetValue(c.column, 5), before + c.move);
    table.WriteBack();
    EXPECT_NE(table.RawByte(c.column, 5), byte) << "the press reached the file";
    EXPECT_EQ(table.GetValue(c.column, 5), before + c.move) << "and the save moved nothing";
  }
  // A table without stored steps adds the amount as it is.
  HexTable plain;
  plain.SetSource(0, 2, 2);
  plain.SetCodec(TableCodec{nullptr, nullptr, nullptr, AddValue, MultiplyValue, nullptr});
  plain.SetSelected(1, 1, true);
  StepSelected(plain, 0.25f);
  EXPECT_EQ(plain.GetValue(1, 1), 0.25f);
  EXPECT_EQ(StoredStepOf(plain, 1), 0.0f);
}

TEST_F(StoredSteps, TheStepsOfAFuelColumnFollowItsLargestValue) {
  OpenDemoImage();
  const HexTable& table = Table(kFuelLo);
  EXPECT_EQ(StoredStepOf(table, 0), 1.25f);
  EXPECT_EQ(StoredStepOf(table, 3), 2.0f);
  EXPECT_EQ(StoredStepOf(Table(kIgnHi), 0), 0.25f);
  EXPECT_EQ(StoredStepOf(table, -1), 0.0f);
  EXPECT_EQ(StoredStepOf(table, 32), 0.0f);
}

}  // namespace
}  // namespace korvanel
