// Tests of the table window's input: registry, scrolling, keys and mouse selection.
#include <gtest/gtest.h>

#include "host/headless_desktop.h"
#include "table/table_paint.h"
#include "table/table_window.h"
#include "tests/views/recording_canvas.h"

namespace korvanel {
namespace {

void Add(float* cell, int32_t, int32_t, int32_t, int32_t, float amount) { *cell += amount; }

class TableWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallDesktop(&desktop);
    table.Clear();
    table.window = static_cast<WindowHandle>(9);
    table.SetCodec(TableCodec{nullptr, nullptr, nullptr, Add, nullptr, nullptr});
    table.SetSource(0, 4, 4);
  }
  void TearDown() override { InstallDesktop(nullptr); }

  // Client point inside cell (c, r), a few pixels from its top-left corner.
  static int X(int c) { return 60 + 60 * c + 5; }
  static int Y(int r) { return 40 + 20 * r + 5; }

  void Click(int c, int r, bool ctrl = false) {
    OnButtonDown(table, X(c), Y(r), ctrl);
    OnButtonUp(table, X(c), Y(r));
  }
  void Drag(int fromC, int fromR, int toC, int toR, bool ctrl = false) {
    OnButtonDown(table, X(fromC), Y(fromR), ctrl);
    OnMouseMove(table, X(toC), Y(toR));
    OnButtonUp(table, X(toC), Y(toR));
  }
  // The selection of the 4 x 4 table as rows of '#' and '.'.
  std::string Selection() const {
    std::string text;
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) text += table.selected[c][r] ? '#' : '.';
      text += r < 3 ? "/" : "";
    }
    return text;
  }

  HeadlessDesktop desktop;
  HexTable table;
};

TEST(TableWindowRegistryTest, HoldsThirtyTwoTablesAndFindsTheFirstMatch) {
  static HexTable tables[33];
  TableWindowRegistry registry;
  for (int i = 0; i < 32; ++i) {
    tables[i].window = static_cast<WindowHandle>(100 + i % 16);  // later ones repeat
    EXPECT_TRUE(registry.Register(&tables[i]));
  }
  EXPECT_FALSE(registry.Register(&tables[32]));
  EXPECT_FALSE(registry.Register(nullptr));
  EXPECT_EQ(registry.Count(), 32);
  EXPECT_EQ(registry.Find(static_cast<WindowHandle>(105)), &tables[5]);
  EXPECT_EQ(registry.Find(static_cast<WindowHandle>(99)), nullptr);
  EXPECT_EQ(registry.Find(WindowHandle::None), nullptr);
  EXPECT_EQ(registry.At(32), nullptr);
  EXPECT_EQ(registry.At(31), &tables[31]);
}

struct ScrollCase {
  int32_t request, current, expected;
};

TEST_F(TableWindowTest, ScrollRequestsMoveByLinePageOrThumbWithinTheBar) {
  const ScrollCase cases[] = {
      {SB_LINELEFT, 50, 49},      {SB_LINERIGHT, 50, 51},   {SB_PAGELEFT, 50, 48},
      {SB_PAGERIGHT, 50, 52},     {SB_THUMBPOSITION, 50, 120}, {SB_THUMBTRACK, 50, 120},
      {SB_LEFT, 50, 0},           {SB_RIGHT, 50, 50},       {SB_ENDSCROLL, 50, 50},
      {99, 50, 50},               {SB_LINELEFT, 0, 0},      {SB_PAGELEFT, 1, 0},
      {SB_LINERIGHT, 600, 600},   {SB_PAGERIGHT, 599, 600},
  };
  for (const ScrollCase& c : cases) {
    int before = desktop.invalidations;
    int32_t position = OnHScroll(table, c.request, 120, c.current, 0, 600);
    EXPECT_EQ(position, c.expected) << c.request << " from " << c.current;
    EXPECT_EQ(table.scrollX, -c.expected);
    EXPECT_EQ(desktop.invalidations, before + 1);
  }
  EXPECT_EQ(desktop.erasingInvalidations, 0);
  // The thumb counts from the range minimum and travels in 16 signed bits.
  EXPECT_EQ(OnHScroll(table, SB_THUMBTRACK, 30, 0, 20, 600), 50);
  EXPECT_EQ(OnHScroll(table, SB_THUMBTRACK, 0x10000 + 7, 0, 0, 600), 7);
  EXPECT_EQ(OnHScroll(table, SB_LINERIGHT, 0, INT32_MAX, 0), INT32_MAX);
}

TEST_F(TableWindowTest, ThumbAt120HidesTwoColumnsUnderTheRowLabelsThatStay) {
  OnHScroll(table, SB_THUMBPOSITION, 120, 0, 0, 600);
  table.codec.RowLabel = [](Session*, int32_t, AxisLabel&) -> const char* { return "R"; };
  RecordingCanvas canvas;
  PaintGrid(table, canvas);
  // Columns 0 and 1 lie wholly under the row-label column and are not drawn;
  // column 2 starts where the labels end, and the labels stay at the edge.
  EXPECT_LT(canvas.IndexOf(DrawCall::Fill, Rect{-60, 40, 0, 60}), 0);
  EXPECT_GE(canvas.IndexOf(DrawCall::Fill, Rect{60, 40, 120, 60}), 0);
  // Only the row label fills 0 .. 60, after every data cell.
  EXPECT_GT(canvas.IndexOf(DrawCall::Fill, Rect{0, 40, 60, 60}),
            canvas.IndexOf(DrawCall::Fill, Rect{60, 40, 120, 60}));
  // A click on the labels selects nothing hidden under them; one just right
  // of them lands in column 2.
  OnButtonDown(table, 5, Y(0), false);
  OnButtonUp(table, 5, Y(0));
  EXPECT_EQ(Selection(), "..../..../..../....");
  OnButtonDown(table, 65, Y(0), false);
  OnButtonUp(table, 65, Y(0));
  EXPECT_EQ(Selection(), "..#./..../..../....");
}

TEST_F(TableWindowTest, VerticalScrollingMovesRowsUnderTheFixedLabelRows) {
  table.SetClientSize(300, 80);  // the label rows and two of the four rows
  EXPECT_EQ(HighestRowPosition(table), 40);
  struct {
    int32_t request, current, expected;
  } cases[] = {{SB_LINERIGHT, 0, 20}, {SB_LINELEFT, 20, 0},  {SB_LINELEFT, 0, 0},
               {SB_PAGERIGHT, 0, 40}, {SB_PAGELEFT, 40, 0},  {SB_THUMBTRACK, 0, 33},
               {SB_RIGHT, 0, 40},     {SB_LEFT, 40, 0},      {SB_THUMBPOSITION, 0, 40},
               {SB_ENDSCROLL, 20, 20}};
  for (const auto& c : cases) {
    const int32_t thumb = c.request == SB_THUMBTRACK ? 33 : 999;
    EXPECT_EQ(OnVScroll(table, c.request, thumb, c.current, 40), c.expected) << c.request;
    EXPECT_EQ(table.scrollY, -c.expected);
  }
  // Scrolled by one row: row 1 stands where row 0 stood; the label rows stay.
  OnVScroll(table, SB_THUMBPOSITION, 20, 0, 40);
  table.codec.RowLabel = [](Session*, int32_t, AxisLabel&) -> const char* { return "R"; };
  RecordingCanvas canvas;
  PaintGrid(table, canvas);
  EXPECT_GE(canvas.IndexOf(DrawCall::Fill, Rect{60, 40, 120, 60}), 0);  // cell (0, 1)
  // Row 0 (20 .. 40) lies wholly under the label rows: not drawn. The row
  // labels move with the rows: row 1's at 40 .. 60, row 0's not drawn.
  EXPECT_GE(canvas.IndexOf(DrawCall::Fill, Rect{0, 40, 60, 60}), 0);
  EXPECT_EQ(canvas.Of(DrawCall::Fill).size(), 4u * 3 + 3 + 1 + 1)
      << "12 cells, 3 row labels, and the row header twice: in its pass and at the end";
  OnButtonDown(table, X(0), Y(0), false);
  OnButtonUp(table, X(0), Y(0));
  EXPECT_EQ(Selection(), "..../#.../..../....");
  // A click on the label rows selects nothing.
  OnButtonDown(table, X(0), 25, false);
  OnButtonUp(table, X(0), 25);
  EXPECT_EQ(Selection(), "..../..../..../....");
  // Rows that fit need no offset: a size change takes it back.
  OnSize(table, 300, 200);
  EXPECT_EQ(HighestRowPosition(table), 0);
  EXPECT_EQ(table.scrollY, 0);
}

TEST(WheelPositions, ANotchMovesByItsStepWithinTheRange) {
  EXPECT_EQ(WheelPosition(0, -120, kWheelRowStep, 500), 60);   // towards the user: down
  EXPECT_EQ(WheelPosition(100, 120, kWheelRowStep, 500), 40);  // away: up
  EXPECT_EQ(WheelPosition(30, 120, kWheelRowStep, 500), 0);
  EXPECT_EQ(WheelPosition(480, -240, kWheelColumnStep, 500), 500);
  EXPECT_EQ(WheelPosition(0, -60, kWheelRowStep, 500), 30);  // half a notch (a fine wheel)
  EXPECT_EQ(WheelPosition(0, INT32_MIN, kWheelRowStep, 500), 500);
  EXPECT_EQ(WheelPosition(500, INT32_MAX, kWheelRowStep, 500), 0);
}

TEST_F(TableWindowTest, FourKeysAdjustTheSelectedCellsInEveryView) {
  table.selected[0][0] = table.selected[1][2] = table.selected[3][3] = 1;
  struct {
    int32_t key;
    float change;
  } keys[] = {{VK_ADD, 0.25f}, {VK_SUBTRACT, -0.25f}, {VK_PRIOR, 5}, {VK_NEXT, -5}};
  for (int32_t mode : {kGridView, kGraphView, k3DView}) {
    table.viewMode = mode;
    for (const auto& k : keys) {
      float before = table.cellValues[1][2];
      int invalidations = desktop.invalidations;
      EXPECT_TRUE(OnKeyDown(table, k.key));
      EXPECT_FLOAT_EQ(table.cellValues[1][2] - before, k.change) << k.key;
      EXPECT_GT(desktop.invalidations, invalidations);
    }
  }
  table.cellValues[0][0] = table.cellValues[3][3] = table.cellValues[2][2] = 0;
  OnKeyDown(table, VK_ADD);
  EXPECT_FLOAT_EQ(table.cellValues[0][0], 0.25f);
  EXPECT_FLOAT_EQ(table.cellValues[3][3], 0.25f);
  EXPECT_FLOAT_EQ(table.cellValues[2][2], 0.0f);
  int invalidations = desktop.invalidations;
  for (int32_t other : {0x6C, 0x20, 0x41, -1}) EXPECT_FALSE(OnKeyDown(table, other));
  EXPECT_FLOAT_EQ(table.cellValues[0][0], 0.25f);
  EXPECT_EQ(desktop.invalidations, invalidations);
}

TEST_F(TableWindowTest, ClickSelectsOnlyTheClickedCell) {
  table.selected[3][3] = 1;
  Click(1, 2);
  EXPECT_EQ(Selection(), "..../..../.#../....");
  Click(1, 2);  // a plain click never deselects
  EXPECT_EQ(Selection(), "..../..../.#../....");
  EXPECT_EQ(table.dragStartX, -1);
  EXPECT_EQ(table.dragX, -1);
}

TEST_F(TableWindowTest, CtrlClickInvertsTheCellAndDeselectsTheRest) {
  table.selected[1][2] = 1;
  Click(1, 2, true);
  EXPECT_EQ(Selection(), "..../..../..../....");
  table.selected[3][3] = 1;
  Click(0, 0, true);
  EXPECT_EQ(Selection(), "#.../..../..../....");
}

TEST_F(TableWindowTest, DragSelectsExactlyItsRectangle) {
  table.selected[3][0] = 1;
  Drag(2, 2, 1, 1);
  EXPECT_EQ(Selection(), "..../.##./.##./....");
}

TEST_F(TableWindowTest, CtrlDragInvertsTheRectangleAndKeepsTheRest) {
  table.selected[1][1] = 1;  // inside the 2 x 2 rectangle
  table.selected[3][3] = 1;  // outside it
  Drag(1, 1, 2, 2, true);
  EXPECT_EQ(Selection(), "..../..#./.##./...#");
}

TEST_F(TableWindowTest, PressAndReleaseApartInOneCellIsADragOverIt) {
  table.selected[0][0] = 1;
  OnButtonDown(table, X(2), Y(1), false);
  OnButtonUp(table, X(2) + 3, Y(1) + 1);
  EXPECT_EQ(Selection(), "..../..#./..../....");
}

TEST_F(TableWindowTest, PressMovesTheDragCornerOnePixelAndRepaintsOnCellLines) {
  OnButtonDown(table, 119, 59, false);  // last pixel of cell (0, 0)
  EXPECT_EQ(table.dragStartX, 119);
  EXPECT_EQ(table.dragX, 120);
  EXPECT_EQ(table.dragY, 60);
  EXPECT_TRUE(IsShownSelected(table, 1, 1));  // the corner is already in the next cell
  int invalidations = desktop.invalidations;
  OnMouseMove(table, 150, 70);  // same lattice cell as (120, 60)
  EXPECT_EQ(desktop.invalidations, invalidations);
  OnMouseMove(table, 190, 70);  // crosses x = 180
  EXPECT_EQ(desktop.invalidations, invalidations + 1);
  OnMouseMove(table, 190, 80);  // crosses y = 80
  EXPECT_EQ(desktop.invalidations, invalidations + 2);
  EXPECT_EQ(desktop.erasingInvalidations, 0);
  OnButtonUp(table, 190, 80);
  EXPECT_EQ(Selection(), "###./###./###./....");
}

TEST_F(TableWindowTest, OutsideTheCellsClicksToggleNothingAndDragsClampToTheGrid) {
  table.selected[2][2] = 1;
  OnButtonDown(table, 10, 10, true);  // Ctrl-click on the corner header
  OnButtonUp(table, 10, 10);
  EXPECT_EQ(Selection(), "..../..../..#./....");
  OnButtonDown(table, 500, 300, false);  // right of and below the grid
  OnButtonUp(table, 500, 300);
  EXPECT_EQ(Selection(), "..../..../..../....");

  // A drag from a cell out past the grid's corner selects to its border.
  OnButtonDown(table, X(2), Y(1), false);
  OnMouseMove(table, 900, 900);
  OnButtonUp(table, 900, 900);
  EXPECT_EQ(Selection(), "..../..##/..##/..##");
  // Out to the left and above, even with negative pointer positions.
  Drag(1, 1, 0, 0);
  OnButtonDown(table, X(1), Y(1), false);
  OnMouseMove(table, -40, -300);
  OnButtonUp(table, -40, -300);
  EXPECT_EQ(Selection(), "##../##../..../....");
  // A drag that starts outside every cell selects nothing.
  OnButtonDown(table, 10, 10, false);
  OnMouseMove(table, X(3), Y(3));
  OnButtonUp(table, X(3), Y(3));
  EXPECT_EQ(Selection(), "..../..../..../....");
}

TEST_F(TableWindowTest, MouseDoesNothingOutsideTheGridViewOrWithoutAPress) {
  table.selected[1][1] = 1;
  OnButtonUp(table, X(2), Y(2));  // a release with no press before it
  EXPECT_EQ(Selection(), "..../.#../..../....");
  table.viewMode = kGraphView;
  int invalidations = desktop.invalidations;
  Click(2, 2);
  Drag(0, 0, 3, 3);
  EXPECT_EQ(Selection(), "..../.#../..../....");
  EXPECT_EQ(table.dragStartX, -1);
  EXPECT_EQ(desktop.invalidations, invalidations);
}

TEST_F(TableWindowTest, PositiveScrollOffsetCannotFakeTheIdleDrag) {
  table.scrollX = 1;  // set by hand: the scroll handler never makes one
  OnButtonDown(table, 0, 50, false);
  EXPECT_NE(table.dragStartX, -1);
  OnMouseMove(table, X(1), Y(1));
  OnButtonUp(table, X(1), Y(1));
  EXPECT_EQ(Selection(), "..../..../..../....");  // began left of the cells
}

}  // namespace
}  // namespace korvanel
