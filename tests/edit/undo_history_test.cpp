// The undo history on the four tables and the image's byte area, without windows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "host/headless_desktop.h"
#include "rom/rom_image.h"
#include "rom/undo_history.h"
#include "table/hex_table.h"

namespace korvanel::testing {
namespace {

uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Everything a step may change, for comparing whole states.
struct State {
  float cells[kTableCount][kMaxTableSize][kMaxTableSize];
  uint8_t flags[kTableCount][kMaxTableSize][kMaxTableSize];
  int32_t sizes[kTableCount][3];
  uint8_t image[kAreaSize];

  static State* Take() {
    auto* state = new State;
    for (int n = 0; n < kTableCount; ++n) {
      HexTable& table = *TableByNumber(n);
      std::memcpy(state->cells[n], table.cellValues, sizeof table.cellValues);
      for (int c = 0; c < kMaxTableSize; ++c)
        std::memcpy(state->flags[n][c], table.selected[c], kMaxTableSize);
      state->sizes[n][0] = table.source;
      state->sizes[n][1] = table.columns;
      state->sizes[n][2] = table.rows;
    }
    std::memcpy(state->image, Image().data, kAreaSize);
    return state;
  }
  // Bit for bit, so that NaN payloads and the sign of zero count too.
  bool operator==(const State& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
  // The same, but for the selection flags: an undo or a redo selects the cells
  // it changed.
  bool SameButSelection(const State& other) const {
    return std::memcmp(cells, other.cells, sizeof cells) == 0 &&
           std::memcmp(sizes, other.sizes, sizeof sizes) == 0 &&
           std::memcmp(image, other.image, sizeof image) == 0;
  }
};

class UndoHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallDesktop(&desktop);
    History().Clear();
    std::memset(Image().data, 0, kAreaSize);
    for (int n = 0; n < kTableCount; ++n) {
      HexTable& table = *TableByNumber(n);
      table.Clear();
      table.SetSource(n * 1024, 32, 32);
      for (int c = 0; c < 32; ++c)
        for (int r = 0; r < 32; ++r) table.SetValue(c, r, static_cast<float>(n * 1000 + c * 32 + r));
    }
  }
  void TearDown() override {
    History().Clear();
    for (int n = 0; n < kTableCount; ++n) TableByNumber(n)->Clear();
    std::memset(Image().data, 0, kAreaSize);
    InstallDesktop(nullptr);
  }
  HeadlessDesktop desktop;
};

TEST_F(UndoHistoryTest, UndoAndRedoRestoreCellsFlagsSizesAndImageBitForBit) {
  std::unique_ptr<State> start(State::Take());
  HexTable& ign = Table(kIgnLo);
  {
    UndoStep step("Multiply");
    ign.SetValue(0, 0, std::numeric_limits<float>::quiet_NaN());
    ign.SetValue(1, 0, -0.0f);
    ign.SetValue(31, 31, 1e-45f);  // the smallest subnormal
    ign.SetSelected(5, 7, true);
    ign.SetSource(77, 16, 20);
    Image().WriteByte(0, 0xAA);                  // first byte of the area
    Image().WriteByte(kAreaSize - 1, 0x55);      // and the last
    Image().WriteFloat(kImageSize + 100, 3.5f);  // beyond the file's part
  }
  std::unique_ptr<State> after(State::Take());
  ASSERT_TRUE(History().CanUndo());
  EXPECT_STREQ(History().UndoName(), "Multiply in Ign Lo");

  ASSERT_TRUE(History().Undo());
  EXPECT_TRUE(std::unique_ptr<State>(State::Take())->SameButSelection(*start));
  EXPECT_EQ(History().LastTablesChanged(), 1u << kIgnLo);
  EXPECT_FALSE(History().CanUndo());
  EXPECT_STREQ(History().RedoName(), "Multiply in Ign Lo");

  ASSERT_TRUE(History().Redo());
  EXPECT_TRUE(std::unique_ptr<State>(State::Take())->SameButSelection(*after));
  // The cells the step changed are the selection now, and only they (the
  // subnormal's cell lies outside the size the step set).
  for (int c = 0; c < ign.columns; ++c)
    for (int r = 0; r < ign.rows; ++r)
      EXPECT_EQ(ign.IsSelected(c, r), (c == 0 || c == 1) && r == 0) << c << "," << r;
  EXPECT_EQ(Bits(ign.GetValue(1, 0)), Bits(-0.0f));
  EXPECT_TRUE(std::isnan(ign.GetValue(0, 0)));
  EXPECT_FALSE(History().CanRedo());
  // Every table repaints after an undo or a redo.
  EXPECT_GT(desktop.erasingInvalidations, 0);
}

TEST_F(UndoHistoryTest, StepsThatChangeNothingAreNotRecordedAndKeepTheRedoSteps) {
  { UndoStep step("Add 1"); Table(kFuelLo).SetValue(2, 2, 5.0f); }
  ASSERT_TRUE(History().Undo());
  // Setting a cell to the value it holds, or only moving the selection's
  // outside flags, is no change of the state.
  float held = Table(kFuelLo).GetValue(3, 3);
  { UndoStep step("Set Value"); Table(kFuelLo).SetValue(3, 3, held); }
  { UndoStep step("Nothing"); Table(kFuelLo).SetSelected(100, 100, true); }
  EXPECT_FALSE(History().CanUndo());
  EXPECT_STREQ(History().RedoName(), "Add 1 in Fuel Lo");
  // A step that does change something drops the redo steps.
  { UndoStep step("Add 2"); Table(kFuelLo).SetValue(2, 2, 6.0f); }
  EXPECT_FALSE(History().CanRedo());
  EXPECT_STREQ(History().UndoName(), "Add 2 in Fuel Lo");
  EXPECT_EQ(History().UndoCount(), 1);
}

TEST_F(UndoHistoryTest, ATablesStepKeepsTheTablesAndTakesInTheImageOnlyForAScriptInside) {
  {
    UndoStep step("Paste", UndoScope::Tables);
    Table(kFuelLo).SetValue(1, 1, 7.0f);
  }
  EXPECT_STREQ(History().UndoName(), "Paste in Fuel Lo");
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Table(kFuelLo).GetValue(1, 1), 33.0f);
  // A step that may write the image, begun inside one that changes only
  // tables, widens it: the image's bytes come back too.
  {
    UndoStep outer("Set Value", UndoScope::Tables);
    Table(kFuelLo).SetValue(2, 2, 8.0f);
    UndoStep inner("handler");
    Image().WriteByte(777, 5);
  }
  EXPECT_STREQ(History().UndoName(), "Set Value in Fuel Lo");
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Table(kFuelLo).GetValue(2, 2), 66.0f);
  EXPECT_EQ(Image().ReadByte(777), 0);
}

TEST_F(UndoHistoryTest, NestedStepsAreOneStepNamedByTheOuterOne) {
  {
    UndoStep outer("Generate boost columns");
    Table(kFuelHi).SetValue(0, 0, 1.0f);
    {
      UndoStep inner("Import P30");
      Table(kIgnHi).SetValue(0, 0, 2.0f);
      EXPECT_FALSE(History().Undo()) << "no undo while a step is in progress";
    }
    Image().WriteByte(500, 9);
  }
  EXPECT_EQ(History().UndoCount(), 1);
  // Named by the outer step and the maps it changed, in table-number order.
  EXPECT_STREQ(History().UndoName(), "Generate boost columns in Fuel Hi, Ign Hi");
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(Table(kFuelHi).GetValue(0, 0), 1000.0f);
  EXPECT_EQ(Table(kIgnHi).GetValue(0, 0), 3000.0f);
  EXPECT_EQ(Image().ReadByte(500), 0);
}

TEST_F(UndoHistoryTest, KeepsTheNewest256StepsAndUndoesThemInOrder) {
  HexTable& table = Table(kFuelLo);
  for (int i = 1; i <= 300; ++i) {
    UndoStep step("Add");
    for (int c = 0; c < 32; ++c)
      for (int r = 0; r < 32; ++r) table.SetValue(c, r, static_cast<float>(i * 10000 + c * 32 + r));
    for (int b = 0; b < 1024; ++b) Image().WriteByte(table.source + b, static_cast<uint8_t>(i + b));
  }
  EXPECT_EQ(History().UndoCount(), kUndoStepCapacity);
  EXPECT_LE(History().BytesHeld(), kUndoArenaBytes);
  for (int i = 300; i > 300 - kUndoStepCapacity; --i) {
    ASSERT_EQ(table.GetValue(7, 9), static_cast<float>(i * 10000 + 7 * 32 + 9));
    ASSERT_TRUE(History().Undo());
  }
  // The oldest 44 steps were dropped: the state is the one after step 44.
  EXPECT_EQ(table.GetValue(7, 9), static_cast<float>(44 * 10000 + 7 * 32 + 9));
  EXPECT_EQ(Image().ReadByte(table.source + 3), static_cast<uint8_t>(44 + 3));
  EXPECT_FALSE(History().Undo());
  EXPECT_EQ(History().RedoCount(), kUndoStepCapacity);
}

TEST_F(UndoHistoryTest, StepsOfTheWholeByteAreaFitTheArenaAndStillUndoExactly) {
  // Each step rewrites every byte of the 1 MB area: about 2 MB a step, so the
  // arena keeps only a few and drops the oldest as it wraps around.
  for (int i = 1; i <= 12; ++i) {
    UndoStep step("Fill");
    std::memset(Image().data, i, kAreaSize);
  }
  const int kept = History().UndoCount();
  EXPECT_GE(kept, 2);
  EXPECT_LT(kept, 12);
  EXPECT_LE(History().BytesHeld(), kUndoArenaBytes);
  for (int k = 0; k < kept; ++k) ASSERT_TRUE(History().Undo());
  const uint8_t expected = static_cast<uint8_t>(12 - kept);
  for (int32_t a = 0; a < kAreaSize; a += 4099) ASSERT_EQ(Image().data[a], expected) << a;
  for (int k = 0; k < kept; ++k) ASSERT_TRUE(History().Redo());
  EXPECT_EQ(Image().data[kAreaSize - 1], 12);
}

TEST_F(UndoHistoryTest, ThousandsOfScatteredChangesAreOneExactStep) {
  // Every 16th byte of the area: 65,536 separate runs in one step.
  std::unique_ptr<State> start(State::Take());
  {
    UndoStep step("writebyte");
    for (int32_t a = 0; a < kAreaSize; a += 16) Image().data[a] = static_cast<uint8_t>(a / 16 + 1);
    Table(kIgnHi).SetValue(31, 0, 0.5f);
  }
  std::unique_ptr<State> after(State::Take());
  ASSERT_TRUE(History().Undo());
  EXPECT_TRUE(std::unique_ptr<State>(State::Take())->SameButSelection(*start));
  ASSERT_TRUE(History().Redo());
  EXPECT_TRUE(std::unique_ptr<State>(State::Take())->SameButSelection(*after));
}

TEST_F(UndoHistoryTest, ClearForgetsEverythingAndVoidsAStepInProgress) {
  { UndoStep step("Add"); Table(kIgnLo).SetValue(0, 0, 1.0f); }
  {
    UndoStep step("Open");
    Table(kIgnLo).SetValue(0, 1, 1.0f);
    History().Clear();
  }
  EXPECT_FALSE(History().CanUndo());
  EXPECT_FALSE(History().CanRedo());
  EXPECT_STREQ(History().UndoName(), "");
  EXPECT_EQ(History().BytesHeld(), 0u);
  // An End without a Begin is ignored.
  EXPECT_FALSE(History().End());
}

TEST_F(UndoHistoryTest, CloseAndOpenClearTheHistory) {
  { UndoStep step("Add"); Table(kIgnLo).SetValue(0, 0, 1.0f); }
  Image().Close();
  EXPECT_FALSE(History().CanUndo());
  { UndoStep step("Add"); Table(kIgnLo).SetValue(0, 0, 2.0f); }
  ASSERT_TRUE(History().CanUndo());
  Image().Open();  // the dialog is cancelled: the image stays, and so does its history
  EXPECT_TRUE(History().CanUndo());
  desktop.openAnswers.push_back("no-such-image.bin");
  Image().Open();  // a file chosen, even one that fails to open: a new history
  EXPECT_FALSE(History().CanUndo());
}

TEST_F(UndoHistoryTest, MemoryLimitCoversTheCopyAndTheArena) {
  EXPECT_GE(UndoHistory::MemoryLimit(), kUndoArenaBytes + size_t{kAreaSize});
  EXPECT_LT(UndoHistory::MemoryLimit(), kUndoArenaBytes + size_t{kAreaSize} + (size_t{1} << 20));
}

}  // namespace
}  // namespace korvanel::testing
