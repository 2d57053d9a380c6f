// Tests of "Interpolate": selected cells blended between their rectangle's corners.
#include <gtest/gtest.h>

#include "host/headless_desktop.h"
#include "table/interpolate_selection.h"

namespace korvanel {
namespace {

// Checks that InterpolateSelection overwrites the selected cells with a blend of the four corner
// values of the rectangle around them. SetUp installs the headless desktop first and then fills a
// 6 x 6 table with a different marker in each cell, so a cell written by mistake shows up. Each
// test selects cells, overwrites the corners, calls the function and reads back cellValues and the
// desktop's invalidation counters.
class InterpolateSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallDesktop(&desktop);
    table.Clear();
    table.window = static_cast<WindowHandle>(3);
    table.SetSource(0, 6, 6);
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < 6; ++r) table.cellValues[c][r] = 1000 + 10 * c + r;  // a marker
  }
  void TearDown() override { InstallDesktop(nullptr); }
  // Both ends are inclusive, and the cells are added to those already selected, so two calls can
  // build an L.
  void Select(int c0, int r0, int c1, int r1) {
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r) table.selected[c][r] = 1;
  }

  HeadlessDesktop desktop;
  HexTable table;
};

TEST_F(InterpolateSelectionTest, RectangleTakesTheBilinearBlendOfItsCorners) {
  Select(1, 1, 3, 4);  // 3 columns x 4 rows
  table.cellValues[1][1] = 0;
  table.cellValues[3][1] = 30;
  table.cellValues[1][4] = 60;
  table.cellValues[3][4] = 120;
  InterpolateSelection(table);
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 4; ++r) {
      // Three columns are two steps apart and four rows three steps. Cell (2, 2) has u = 0.5 and w
      // = 1/3: top 15, bottom 90, so 15 + 75 / 3 = 40.
      double u = (c - 1) / 2.0, w = (r - 1) / 3.0;
      double top = 0 + 30 * u, bottom = 60 + 60 * u;
      EXPECT_NEAR(table.cellValues[c][r], top + (bottom - top) * w, 1e-4) << c << "," << r;
    }
  EXPECT_FLOAT_EQ(table.cellValues[0][0], 1000);  // outside the rectangle
  EXPECT_FLOAT_EQ(table.cellValues[4][2], 1042);
  // One repaint covers the whole change, however many cells it wrote.
  EXPECT_EQ(desktop.erasingInvalidations, 1);
}

TEST_F(InterpolateSelectionTest, UnselectedCellsInsideAndUnselectedCornersKeepTheirValues) {
  // An L of selected cells: its rectangle is columns 0..2, rows 0..2, whose
  // corner (2, 2) is not selected but still gives its value.
  Select(0, 0, 2, 0);
  Select(0, 1, 0, 2);
  table.cellValues[0][0] = 0;
  table.cellValues[2][0] = 20;
  table.cellValues[0][2] = 40;
  table.cellValues[2][2] = 60;
  // The blend here would be 30, so a surviving -1 shows that the selection decides what is
  // written.
  table.cellValues[1][1] = -1;  // unselected, inside
  InterpolateSelection(table);
  EXPECT_FLOAT_EQ(table.cellValues[1][0], 10);
  EXPECT_FLOAT_EQ(table.cellValues[0][1], 20);
  EXPECT_FLOAT_EQ(table.cellValues[1][1], -1);
  EXPECT_FLOAT_EQ(table.cellValues[2][2], 60);
  // Unselected as well: it keeps its marker 1000 + 20 + 1 where the blend would give 40.
  EXPECT_FLOAT_EQ(table.cellValues[2][1], 1021);
}

TEST_F(InterpolateSelectionTest, SingleRowOrColumnIsLinearBetweenItsEnds) {
  for (int c = 0; c < 6; ++c) table.cellValues[c][5] = 0;
  table.cellValues[0][5] = 10;
  table.cellValues[5][5] = 20;
  // One row has no height to divide by; the blend runs over five column steps from 10 to 20.
  Select(0, 5, 5, 5);
  InterpolateSelection(table);
  for (int c = 0; c <= 5; ++c) EXPECT_FLOAT_EQ(table.cellValues[c][5], 10 + 2 * c) << c;

  // Row 5 left selected would stretch the next rectangle to columns 0..5 and rows 0..5.
  table.ClearSelection();
  table.cellValues[2][0] = -6;
  table.cellValues[2][4] = 2;
  Select(2, 0, 2, 4);
  InterpolateSelection(table);
  for (int r = 0; r <= 4; ++r) EXPECT_FLOAT_EQ(table.cellValues[2][r], -6 + 2 * r) << r;
}

TEST_F(InterpolateSelectionTest, OneCellOrNoneChangesNothing) {
  // Read before the first call, so only what InterpolateSelection itself invalidates is counted.
  int invalidations = desktop.invalidations;
  InterpolateSelection(table);
  table.selected[2][2] = 1;
  InterpolateSelection(table);
  table.selected[9][9] = 1;  // beyond the used area: not part of the selection
  InterpolateSelection(table);
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) EXPECT_FLOAT_EQ(table.cellValues[c][r], 1000 + 10 * c + r);
  EXPECT_EQ(desktop.invalidations, invalidations);
}

}  // namespace
}  // namespace korvanel
