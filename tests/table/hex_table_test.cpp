// Tests of the table model: decoding, encoding back, selection and adjustments.
#include <gtest/gtest.h>

#include <cstring>

#include "host/headless_desktop.h"
#include "table/hex_table.h"

namespace korvanel {
namespace {

// Checks the table model against a plain byte array that stands in for the image. The fixture
// gives each table a codec made of the small functions below: Populate decodes bytes into cells,
// the adjustments change cells only, and WriteBack encodes them into the array. A headless desktop
// counts the repaint requests. The last tests leave the fixture and use the program's own set of
// tables.
uint8_t image[4096];

double QuarterStepsFrom24(Session*, int32_t, int32_t, int32_t, int32_t, float raw) {
  return (raw - 24) * 0.25;
}
void Add(float* cell, int32_t, int32_t, int32_t, int32_t, float amount) { *cell += amount; }
void Multiply(float* cell, int32_t, int32_t, int32_t, int32_t, float factor) { *cell *= factor; }
// Stores each value as (v * 4 + 24) truncated, the way an ignition map keeps it.
int32_t encodeAddress = 0;
// The two layouts differ: values holds column after column with a stride of kMaxTableSize, while
// the image holds row after row with a stride of the columns in use. The cast cuts the fraction
// off, so 10.3 becomes 65.2 and is stored as 65.
void Encode(Session*, const float* values, int32_t columns, int32_t rows) {
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c)
      image[encodeAddress + r * columns + c] =
          static_cast<uint8_t>(static_cast<int>(values[c * kMaxTableSize + r] * 4 + 24));
}

// The array is shared by all tests, so SetUp zeroes it; the desktop and the table are fresh
// members, which starts the repaint counts anew for each test.
class HexTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(image, 0, sizeof image);
    InstallDesktop(&desktop);
    table.Clear();
    table.AttachArea(ByteArea{image, static_cast<int32_t>(sizeof image)});
    table.window = static_cast<WindowHandle>(7);
    table.SetCodec(TableCodec{nullptr, nullptr, QuarterStepsFrom24, Add, Multiply, Encode});
  }
  // Runs before the desktop member is destroyed, so no pointer to it stays installed.
  void TearDown() override { InstallDesktop(nullptr); }

  HeadlessDesktop desktop;
  HexTable table;
};

TEST_F(HexTableTest, PopulateDecodesRowByRowFromTheSource) {
  // Raw 24 decodes to 0.0, and 12 bytes cover the whole 4 x 3 map.
  std::memset(image + 100, 24, 12);
  // Row 1, column 2 lies at 100 + 4 + 2 = 106, and (64 - 24) * 0.25 gives 10.
  image[100 + 1 * 4 + 2] = 64;  // cell (2, 1) of a 4 x 3 map at 100
  table.SetSource(100, 4, 3);
  table.Populate();
  EXPECT_FLOAT_EQ(table.GetValue(0, 0), 0.0f);
  EXPECT_FLOAT_EQ(table.GetValue(2, 1), 10.0f);
  EXPECT_FLOAT_EQ(table.GetValue(3, 2), 0.0f);
}

TEST_F(HexTableTest, WithoutDecoderCellsHoldTheirRawBytes) {
  table.codec.DecodeCell = nullptr;
  image[5] = 200;
  table.SetSource(5, 1, 1);
  table.Populate();
  EXPECT_FLOAT_EQ(table.GetValue(0, 0), 200.0f);
}

TEST_F(HexTableTest, BytesOutsideTheAreaReadAsZeroAndCountsAreClamped) {
  table.codec.DecodeCell = nullptr;
  image[sizeof image - 1] = 9;
  // 40 columns are cut to 32 and -3 rows raised to 0.
  table.SetSource(static_cast<int32_t>(sizeof image) - 1, 40, -3);
  EXPECT_EQ(table.columns, 32);
  EXPECT_EQ(table.rows, 0);
  // The source starts on the last byte, 4095, so the second column would read offset 4096.
  table.SetSource(static_cast<int32_t>(sizeof image) - 1, 2, 1);
  table.Populate();
  EXPECT_FLOAT_EQ(table.GetValue(0, 0), 9.0f);
  EXPECT_FLOAT_EQ(table.GetValue(1, 0), 0.0f);  // one past the area
  table.SetSource(-5, 1, 1);
  EXPECT_EQ(table.RawByte(0, 0), 0);
}

TEST_F(HexTableTest, SetValueDoesNotTouchTheImageUntilWriteBackRoundsIt) {
  encodeAddress = 0;
  table.SetSource(0, 4, 4);
  EXPECT_FLOAT_EQ(table.SetValue(3, 2, 10.3f), 10.3f);
  // Cell (3, 2) maps to byte 2 * 4 + 3 = 11, still zero because SetValue changes the table alone.
  EXPECT_EQ(image[2 * 4 + 3], 0);
  table.WriteBack();
  EXPECT_EQ(image[2 * 4 + 3], 65);
  // After writing, the cell holds what the stored byte decodes to, (65 - 24) * 0.25 = 10.25, and
  // no longer the 10.3 that was set.
  EXPECT_FLOAT_EQ(table.GetValue(3, 2), 10.25f);
  EXPECT_EQ(desktop.invalidations, 1);
  EXPECT_EQ(desktop.erasingInvalidations, 0);
}

TEST_F(HexTableTest, OutOfStoreCellsReadZeroAndStoreNothing) {
  // Column 32 is the first one past the store; a refused write returns 0 instead of the value
  // passed in.
  EXPECT_FLOAT_EQ(table.SetValue(32, 0, 5.0f), 0.0f);
  EXPECT_FLOAT_EQ(table.SetValue(0, -1, 5.0f), 0.0f);
  EXPECT_FLOAT_EQ(table.GetValue(-1, 0), 0.0f);
}

TEST_F(HexTableTest, AdjustmentsTouchOnlySelectedCellsAndRepaintWithErase) {
  table.SetSource(0, 3, 3);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) table.SetValue(c, r, 2.0f);
  table.SetSelected(1, 1, true);
  table.SetSelected(2, 0, true);
  table.AddToSelected(0.25f);
  table.MultiplySelected(2.0f);
  // The steps apply in order: (2 + 0.25) * 2 = 4.5, and each call asks for one erasing repaint
  // however many cells it changes.
  EXPECT_FLOAT_EQ(table.GetValue(1, 1), 4.5f);
  EXPECT_FLOAT_EQ(table.GetValue(2, 0), 4.5f);
  EXPECT_FLOAT_EQ(table.GetValue(0, 0), 2.0f);
  EXPECT_EQ(desktop.erasingInvalidations, 2);
}

TEST_F(HexTableTest, AddWithNothingSelectedStillRepaintsButMissingSlotDoesNothing) {
  table.SetSource(0, 2, 2);
  table.AddToSelected(0.25f);
  EXPECT_EQ(desktop.invalidations, 1);
  table.codec.MultiplyCell = nullptr;
  table.MultiplySelected(3.0f);
  // Without a multiply function the call returns before the repaint, so the count stays at the one
  // from the addition.
  EXPECT_EQ(desktop.invalidations, 1);
}

TEST_F(HexTableTest, ClearSelectionKeepsFlagsOutsideTheUsedArea) {
  table.SetSource(0, 4, 4);
  table.SetSelected(3, 3, true);
  table.SetSelected(0, 0, true);
  // Shrinking to 2 x 2 puts (3, 3) outside the area that ClearSelection walks; its flag is seen
  // again once the source grows back.
  table.SetSource(0, 2, 2);
  table.ClearSelection();
  EXPECT_FALSE(table.IsSelected(0, 0));
  table.SetSource(0, 4, 4);
  EXPECT_TRUE(table.IsSelected(3, 3));
}

// A decoder that asks for all tables to be decoded again, as a script's map
// address function may do, must not start the pass anew for every cell.
int nestedDecodes = 0;
// Calls PopulateTables from inside a pass, so without a guard each cell would start another pass
// and the recursion would not end.
double DecodeAndRepopulate(Session*, int32_t, int32_t, int32_t, int32_t, float raw) {
  ++nestedDecodes;
  PopulateTables();
  return raw;
}

TEST(HexTableSet, APassOverTheTablesIsNotStartedAgainFromInsideIt) {
  // This table belongs to the program and outlives the test, so its codec and size are kept here
  // and put back at the end.
  HexTable& table = Table(kIgnLo);
  TableCodec saved = table.codec;
  int32_t columns = table.columns, rows = table.rows;
  table.SetCodec(TableCodec{nullptr, nullptr, DecodeAndRepopulate, nullptr, nullptr, nullptr});
  table.SetSource(0, 4, 4);
  nestedDecodes = 0;
  PopulateTables();
  EXPECT_EQ(nestedDecodes, 16);
  PopulateTables();  // and the next pass runs again
  // 16 more decodes show that the guard is released when a pass ends.
  EXPECT_EQ(nestedDecodes, 32);
  table.SetCodec(saved);
  table.SetSource(0, columns, rows);
}

TEST(HexTableSet, TablesAreFoundByScriptNumberOnly) {
  EXPECT_EQ(TableByNumber(kFuelLo), &Table(kFuelLo));
  EXPECT_EQ(TableByNumber(kIgnHi), &Table(kIgnHi));
  EXPECT_EQ(TableByNumber(4), nullptr);
  EXPECT_EQ(TableByNumber(-1), nullptr);
}

}  // namespace
}  // namespace korvanel
