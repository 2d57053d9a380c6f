// Tests of the grid view: colour ramp, cell texts and edges, headers, the
// brush cache, hit testing and the drag rectangle.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "host/headless_desktop.h"
#include "table/number_print.h"
#include "table/table_paint.h"
#include "tests/views/recording_canvas.h"

namespace korvanel {
namespace {

// Column labels: "in/Hg" in the corner, then vacuum and boost by turns, the
// way a pressure axis that crosses atmospheric pressure labels itself.
const char* PressureLabel(Session*, int32_t column, AxisLabel& out) {
  static char text[32];
  if (column < 0) {
    out.psi = false;
    return "in/Hg";
  }
  out.psi = column % 2 == 1;
  std::snprintf(text, sizeof text, out.psi ? "P%d" : "V%d", column);
  return text;
}

bool rowHeaderGiven = true;
const char* SpeedLabel(Session*, int32_t row, AxisLabel&) {
  static char text[32];
  if (row < 0) return rowHeaderGiven ? "RPM" : nullptr;
  std::snprintf(text, sizeof text, "%d", 1000 + 500 * row);
  return text;
}

double KeepValue(Session*, int32_t, int32_t, int32_t, int32_t, float raw) { return raw; }

class GridPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Brushes().ReleaseAll();
    rowHeaderGiven = true;
    table.Clear();
    table.SetCodec(TableCodec{PressureLabel, SpeedLabel, KeepValue, nullptr, nullptr, nullptr});
    table.SetColourRange(0, 1000, 64, 64, 255, 255, 64, 64);
    table.SetSource(0, 2, 2);
  }
  void TearDown() override { Brushes().ReleaseAll(); }

  static Rect DataCell(int c, int r, int scroll = 0) {
    return Rect{60 + 60 * c + scroll, 40 + 20 * r, 120 + 60 * c + scroll, 60 + 20 * r};
  }
  ColourValue FillOf(const Rect& rect) const {
    int i = canvas.IndexOf(DrawCall::Fill, rect);
    EXPECT_GE(i, 0) << "no fill at " << rect.left << "," << rect.top;
    return i >= 0 ? canvas.calls[i].colour : 0;
  }

  HexTable table;
  RecordingCanvas canvas;
};

struct RampCase {
  float min, max, value;
  int red, green, blue;
};

TEST_F(GridPaintTest, RampMixesTheEndColoursAndHoldsOutsideTheRange) {
  const RampCase cases[] = {
      {-6, 55, -6, 64, 64, 255},    {-6, 55, -40, 64, 64, 255},  {-6, 55, 55, 255, 64, 64},
      {-6, 55, 1e30f, 255, 64, 64}, {0, 1000, 500, 159, 64, 159},  // 159.5 truncated
      {0, 1000, 250, 111, 64, 207}, {0, 1000, NAN, 255, 64, 64},
      {5, 5, 5, 64, 64, 255},  // an empty range shows the low colour
  };
  for (const RampCase& c : cases) {
    table.SetColourRange(c.min, c.max, 64, 64, 255, 255, 64, 64);
    ColourValue colour = Brushes().ColourOf(ColourForValue(table, c.value));
    EXPECT_EQ(colour, MakeColour(c.red, c.green, c.blue))
        << c.value << " on " << c.min << ".." << c.max << " gave " << RedOf(colour) << ","
        << GreenOf(colour) << "," << BlueOf(colour);
  }
}

TEST_F(GridPaintTest, CellsAreFilledByValueWithCentredTextAndRightBottomEdges) {
  table.cellValues[0][0] = 500;
  table.cellValues[1][0] = 1000;
  table.cellValues[0][1] = 12.25f;
  table.cellValues[1][1] = 3;
  PaintGrid(table, canvas);

  EXPECT_EQ(FillOf(DataCell(0, 0)), MakeColour(159, 64, 159));
  EXPECT_EQ(FillOf(DataCell(1, 0)), MakeColour(255, 64, 64));
  const DrawCall* thousand = canvas.FindText("1000.00");  // seven characters: 6 in
  ASSERT_NE(thousand, nullptr);
  EXPECT_EQ(thousand->x, 120 + 6);
  EXPECT_EQ(thousand->y, 40 + 2);
  const DrawCall* small = canvas.FindText("12.25");  // five characters: 12 in
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->x, 60 + 12);
  EXPECT_EQ(small->y, 60 + 2);
  EXPECT_NE(canvas.FindText("3.00"), nullptr);
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) {
      EXPECT_GE(canvas.IndexOf(DrawCall::EdgeRightBottom, DataCell(c, r)), 0);
      EXPECT_EQ(canvas.IndexOf(DrawCall::Edge, DataCell(c, r)), -1);
    }
}

TEST_F(GridPaintTest, CentringOffsetShrinksWithLengthAndNeverGoesNegative) {
  const int expected[][2] = {{0, 27}, {1, 24}, {5, 12}, {7, 6}, {8, 3}, {9, 0}, {10, 0},
                             {1000000000, 0}, {-1, 30}};
  for (const auto& e : expected) EXPECT_EQ(CentringOffset(e[0]), e[1]) << e[0];
}

TEST_F(GridPaintTest, ThreePassesDrawDataThenRowLabelsThenColumnLabels) {
  PaintGrid(table, canvas);
  int lastData = -1, firstRowLabel = -1, lastRowLabel = -1, firstColumnLabel = -1;
  for (size_t i = 0; i < canvas.calls.size(); ++i) {
    const DrawCall& call = canvas.calls[i];
    if (call.kind == DrawCall::Text) continue;
    int index = static_cast<int>(i);
    if (call.rect.left >= 60 && call.rect.top >= 40) lastData = index;
    else if (call.rect.left == 0 && call.rect.top >= 20) {
      if (firstRowLabel < 0) firstRowLabel = index;
      lastRowLabel = index;
    } else if (call.rect.top < 40 && firstColumnLabel < 0) {
      firstColumnLabel = index;
    }
  }
  ASSERT_GE(lastData, 0);
  ASSERT_GE(firstRowLabel, 0);
  ASSERT_GE(firstColumnLabel, 0);
  EXPECT_LT(lastData, firstRowLabel);
  EXPECT_LT(lastRowLabel, firstColumnLabel);
}

TEST_F(GridPaintTest, VacuumLabelsStandAboveAndBoostLabelsBelow) {
  PaintGrid(table, canvas);
  // Index -1: only the upper corner cell, with the unit text, over the "RPM" header.
  const Rect corner{0, 0, 60, 20};
  EXPECT_EQ(FillOf(corner), kHeaderColour);
  EXPECT_GE(canvas.IndexOf(DrawCall::Edge, corner), 0);
  const DrawCall* unit = canvas.FindText("in/Hg");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->x, 0 + 12);
  EXPECT_EQ(unit->y, 2);
  const DrawCall* rpm = canvas.FindText("RPM");
  ASSERT_NE(rpm, nullptr);
  EXPECT_EQ(rpm->x, 0 + 18);
  EXPECT_EQ(rpm->y, 22);

  // Column 0 is vacuum: its text on the upper row; column 1 is boost: on the lower.
  const DrawCall* vacuum = canvas.FindText("V0");
  ASSERT_NE(vacuum, nullptr);
  EXPECT_EQ(vacuum->x, 60 + 21);
  EXPECT_EQ(vacuum->y, 2);
  const DrawCall* boost = canvas.FindText("P1");
  ASSERT_NE(boost, nullptr);
  EXPECT_EQ(boost->x, 120 + 21);
  EXPECT_EQ(boost->y, 22);
  // Both label rows are filled and edged for every column, text or not.
  for (int k = 0; k < 2; ++k)
    for (int top : {0, 20}) {
      Rect cell{60 + 60 * k, top, 120 + 60 * k, top + 20};
      EXPECT_EQ(FillOf(cell), kHeaderColour);
      EXPECT_GE(canvas.IndexOf(DrawCall::Edge, cell), 0);
    }
  // Row labels: header grey, all four edges, centred text.
  const DrawCall* row1 = canvas.FindText("1500");
  ASSERT_NE(row1, nullptr);
  EXPECT_EQ(row1->x, 0 + 15);
  EXPECT_EQ(row1->y, 60 + 2);
  EXPECT_GE(canvas.IndexOf(DrawCall::Edge, Rect{0, 60, 60, 80}), 0);
}

TEST_F(GridPaintTest, MissingRowHeaderTextLeavesItsCellUndrawn) {
  rowHeaderGiven = false;
  PaintGrid(table, canvas);
  const Rect header{0, 20, 60, 40};
  EXPECT_EQ(canvas.IndexOf(DrawCall::Fill, header), -1);
  EXPECT_EQ(canvas.IndexOf(DrawCall::Edge, header), -1);
  EXPECT_EQ(canvas.FindText("RPM"), nullptr);
  EXPECT_GE(canvas.IndexOf(DrawCall::Fill, Rect{0, 40, 60, 60}), 0);  // row 0 still drawn
}

TEST_F(GridPaintTest, EmptyTableDrawsOnlyTheTopLeftPair) {
  table.SetSource(0, 0, 0);
  PaintGrid(table, canvas);
  std::vector<DrawCall> fills = canvas.Of(DrawCall::Fill);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].rect, (Rect{0, 20, 60, 40}));
  EXPECT_EQ(fills[1].rect, (Rect{0, 0, 60, 20}));
}

TEST_F(GridPaintTest, WithoutDecoderTheRawByteIsShown) {
  uint8_t image[16] = {};
  image[4 + 1] = 77;  // cell (1, 0) of a 2 x 2 map at 4
  table.AttachArea(ByteArea{image, 16});
  table.SetSource(4, 2, 2);
  table.codec.DecodeCell = nullptr;
  table.cellValues[1][0] = 999;  // not what the image holds
  PaintGrid(table, canvas);
  EXPECT_NE(canvas.FindText("77.00"), nullptr);
  EXPECT_EQ(canvas.FindText("999.00"), nullptr);
}

TEST_F(GridPaintTest, ScrolledGridShiftsCellsUnderFixedHeaders) {
  table.scrollX = -90;
  PaintGrid(table, canvas);
  // Column 0 (-30 .. 30) lies wholly under the row labels and is not drawn;
  // column 1 (30 .. 90) is drawn, then the row label at the edge over it.
  EXPECT_LT(canvas.IndexOf(DrawCall::Fill, DataCell(0, 0, -90)), 0);
  const int cell = canvas.IndexOf(DrawCall::Fill, DataCell(1, 0, -90));
  EXPECT_GE(cell, 0);
  EXPECT_GT(canvas.IndexOf(DrawCall::Fill, Rect{0, 40, 60, 60}), cell);
  EXPECT_EQ(canvas.FindText("P1")->x, 30 + 21);
  // The corner header is drawn once more at the end, over the label of
  // column 1 that scrolled under it.
  int corners = 0, lastCorner = -1;
  for (size_t i = 0; i < canvas.calls.size(); ++i)
    if (canvas.calls[i].kind == DrawCall::Fill && canvas.calls[i].rect == Rect{0, 0, 60, 20})
      ++corners, lastCorner = static_cast<int>(i);
  EXPECT_EQ(corners, 2);
  EXPECT_GT(lastCorner, canvas.IndexOf(DrawCall::Fill, Rect{30, 0, 90, 20}));
}

TEST_F(GridPaintTest, SelectedCellsAreLightBlueWhateverTheirValueAndTheirTextReads) {
  table.cellValues[0][1] = 1000;
  table.selected[0][1] = 1;
  PaintGrid(table, canvas);
  EXPECT_EQ(FillOf(DataCell(0, 1)), MakeColour(153, 204, 255));
  EXPECT_EQ(FillOf(DataCell(1, 1)), MakeColour(64, 64, 255));
  // Black text on the selection: at least 4.5:1 (the dark blue gave 1.8:1).
  EXPECT_GE(ContrastRatio(kSelectedColour, MakeColour(0, 0, 0)), 4.5);
  EXPECT_LT(ContrastRatio(MakeColour(0, 0, 192), MakeColour(0, 0, 0)), 2.0);
  EXPECT_NEAR(ContrastRatio(MakeColour(255, 255, 255), MakeColour(0, 0, 0)), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(MakeColour(119, 119, 119), MakeColour(255, 255, 255)), 4.48, 0.01);
}

TEST_F(GridPaintTest, TheCursorCellIsFramedOverItsFillAndUnderTheHeaders) {
  table.SetSource(0, 3, 3);
  table.cursor = CellCursor{1, 2, 1, 2};
  PaintGrid(table, canvas);
  // Two black lines and a white one inside the cell's edge, after its fill.
  const Rect cell = DataCell(1, 2);
  int black = 0, white = 0;
  int firstFrame = -1;
  for (size_t i = 0; i < canvas.calls.size(); ++i) {
    const DrawCall& call = canvas.calls[i];
    if (call.kind != DrawCall::Line) continue;
    const Point from = call.points.at(0);
    const bool inside = from.x >= cell.left && from.x < cell.right &&
                        from.y >= cell.top && from.y < cell.bottom;
    if (!inside) continue;
    if (firstFrame < 0) firstFrame = static_cast<int>(i);
    if (call.colour == kCursorFrameColour) ++black;
    if (call.colour == kCursorInnerColour) ++white;
  }
  EXPECT_EQ(black, 8);
  EXPECT_EQ(white, 4);
  EXPECT_GT(firstFrame, canvas.IndexOf(DrawCall::Fill, cell));
  EXPECT_LT(firstFrame, canvas.IndexOf(DrawCall::Fill, Rect{0, 0, 60, 20}));
  // No cursor, or one outside the used area, draws no frame.
  for (CellCursor none : {CellCursor{}, CellCursor{3, 0, 3, 0}, CellCursor{0, 3, 0, 3}}) {
    canvas.calls.clear();
    table.cursor = none;
    PaintGrid(table, canvas);
    for (const DrawCall& call : canvas.calls) EXPECT_NE(call.kind, DrawCall::Line);
  }
}

TEST_F(GridPaintTest, DragInvertsTheShownSelectionInsideItsRectangle) {
  table.SetSource(0, 3, 3);
  table.selected[0][0] = 1;  // inside the drag: shown plain
  table.selected[2][2] = 1;  // outside: shown selected
  table.dragStartX = 70;     // cell (0, 0)
  table.dragStartY = 45;
  table.dragX = 130;  // cell (1, 1)
  table.dragY = 65;
  PaintGrid(table, canvas);
  const ColourValue blue = kSelectedColour, plain = MakeColour(64, 64, 255);
  EXPECT_EQ(FillOf(DataCell(0, 0)), plain);
  EXPECT_EQ(FillOf(DataCell(1, 0)), blue);
  EXPECT_EQ(FillOf(DataCell(0, 1)), blue);
  EXPECT_EQ(FillOf(DataCell(1, 1)), blue);
  EXPECT_EQ(FillOf(DataCell(2, 1)), plain);
  EXPECT_EQ(FillOf(DataCell(2, 2)), blue);
  EXPECT_FALSE(IsShownSelected(table, 0, 0));
  EXPECT_TRUE(IsShownSelected(table, 1, 1));
  EXPECT_TRUE(IsShownSelected(table, 2, 2));
}

TEST_F(GridPaintTest, FullBrushCacheLeavesNewColoursUnfilledButDrawsTextAndEdge) {
  for (int i = 0; i < BrushCache::kSlotCount; ++i)
    ASSERT_NE(Brushes().GetBrush(MakeColour(i & 0xFF, i >> 8, 1)), kNoBrush);  // no ramp colour
  table.cellValues[0][0] = 500;
  PaintGrid(table, canvas);
  EXPECT_EQ(canvas.IndexOf(DrawCall::Fill, DataCell(0, 0)), -1);
  EXPECT_NE(canvas.FindText("500.00"), nullptr);
  EXPECT_GE(canvas.IndexOf(DrawCall::EdgeRightBottom, DataCell(0, 0)), 0);
  EXPECT_EQ(FillOf(Rect{0, 0, 60, 20}), kHeaderColour);  // headers need no cached brush
}

TEST_F(GridPaintTest, RepaintingMakesNoNewBrushes) {
  table.SetSource(0, 8, 8);
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 8; ++r) table.cellValues[c][r] = 15.5f * (c * 8 + r);
  table.selected[3][3] = 1;
  PaintGrid(table, canvas);
  int32_t brushes = Brushes().Count();
  EXPECT_GT(brushes, 40);  // 64 values over the ramp, some sharing a colour
  for (int i = 0; i < 3; ++i) PaintGrid(table, canvas);
  EXPECT_EQ(Brushes().Count(), brushes);
}

TEST(BrushCacheTest, OneSlotPerColourUntilFullThenNone) {
  BrushCache cache;
  Brush red = cache.GetBrush(MakeColour(255, 0, 0));
  Brush green = cache.GetBrush(MakeColour(0, 255, 0));
  EXPECT_NE(red, green);
  EXPECT_EQ(cache.GetBrush(MakeColour(255, 0, 0)), red);
  EXPECT_EQ(cache.ColourOf(green), MakeColour(0, 255, 0));
  for (ColourValue c = 1; cache.Count() < BrushCache::kSlotCount; ++c) cache.GetBrush(c << 8);
  EXPECT_EQ(cache.GetBrush(MakeColour(7, 7, 7)), kNoBrush);
  EXPECT_EQ(cache.GetBrush(MakeColour(0, 255, 0)), green);  // old colours still found
  EXPECT_EQ(cache.Count(), BrushCache::kSlotCount);
  cache.ReleaseAll();
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(cache.ColourOf(green), MakeColour(0, 0, 0));
  EXPECT_EQ(cache.GetBrush(MakeColour(7, 7, 7)), 0);
}

TEST_F(GridPaintTest, PaintDrawsByViewMode) {
  table.clientWidth = 1000;
  table.clientHeight = 420;
  table.viewMode = kGridView;
  Paint(table, canvas);
  EXPECT_FALSE(canvas.Of(DrawCall::Fill).empty());
  EXPECT_TRUE(canvas.Of(DrawCall::Line).empty());
  canvas.calls.clear();
  table.viewMode = kGraphView;
  Paint(table, canvas);
  EXPECT_TRUE(canvas.Of(DrawCall::Fill).empty());
  EXPECT_FALSE(canvas.Of(DrawCall::Polyline).empty());
  canvas.calls.clear();
  table.viewMode = k3DView;
  Paint(table, canvas);
  EXPECT_FALSE(canvas.Of(DrawCall::Polygon).empty());
  for (int32_t mode : {3, -1}) {
    canvas.calls.clear();
    table.viewMode = mode;
    Paint(table, canvas);
    EXPECT_TRUE(canvas.calls.empty()) << mode;
  }
}

struct HitCase {
  int x, y;
  bool hit;
  int column, row;
};

TEST_F(GridPaintTest, HitTestFindsDataCellsOnly) {
  table.SetSource(0, 3, 2);
  const HitCase cases[] = {
      {60, 40, true, 0, 0},   {59, 40, false, 0, 0},   {60, 39, false, 0, 0},
      {119, 59, true, 0, 0},  {120, 60, true, 1, 1},   {239, 79, true, 2, 1},
      {240, 40, false, 0, 0}, {60, 80, false, 0, 0},   {10, 10, false, 0, 0},
      {-5, -5, false, 0, 0},  {INT32_MAX, INT32_MAX, false, 0, 0},
  };
  for (const HitCase& c : cases) {
    int32_t column = -7, row = -7;
    EXPECT_EQ(HitTest(table, c.x, c.y, column, row), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(column, c.column) << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
  }
}

TEST_F(GridPaintTest, DragRectangleSpansBothCornersInEitherOrder) {
  table.SetSource(0, 4, 4);
  EXPECT_FALSE(InDragRectangle(table, 0, 0));  // no drag in progress
  table.dragStartX = 190;  // cell (2, 2)
  table.dragStartY = 90;
  table.dragX = 70;  // cell (0, 1)
  table.dragY = 65;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(InDragRectangle(table, c, r), c <= 2 && r >= 1 && r <= 2) << c << "," << r;

  // A moving corner beyond the grid stands for the nearest cell.
  table.dragX = 5000;
  table.dragY = 5;
  CellRange range;
  ASSERT_TRUE(DragRectangle(table, range));
  EXPECT_EQ(range.firstColumn, 2);
  EXPECT_EQ(range.lastColumn, 3);
  EXPECT_EQ(range.firstRow, 0);
  EXPECT_EQ(range.lastRow, 2);

  // A drag that starts on a header spans nothing.
  table.dragStartX = 70;
  table.dragStartY = 10;
  EXPECT_FALSE(DragRectangle(table, range));
  EXPECT_FALSE(InDragRectangle(table, 0, 0));
}

TEST_F(GridPaintTest, ComparedCellsThatDifferCarryAMarkAndTheDifferenceView) {
  HexTable compared;
  compared.SetSource(0, 1, 2);  // one column fewer: column 1 is not compared
  table.cellValues[0][0] = 500, compared.cellValues[0][0] = 500;
  table.cellValues[0][1] = 300, compared.cellValues[0][1] = 280;
  table.cellValues[1][1] = 7;
  table.compared = &compared;
  PaintGrid(table, canvas);
  std::vector<DrawCall> marks = canvas.Of(DrawCall::Rectangle);
  ASSERT_EQ(marks.size(), 1u);
  const Rect cell = DataCell(0, 1);
  const Rect mark{cell.right - 1 - kDifferenceMarkSize, cell.top + 1, cell.right - 1,
                  cell.top + 1 + kDifferenceMarkSize};
  EXPECT_EQ(marks[0].rect, mark);
  EXPECT_EQ(marks[0].colour, kDifferenceMarkColour);
  // The mark comes after the cell's fill and edges, so nothing paints over it.
  EXPECT_GT(canvas.IndexOf(DrawCall::Rectangle, mark), canvas.IndexOf(DrawCall::EdgeRightBottom, cell));

  canvas.calls.clear();
  table.showDifferences = true;
  table.SetSelected(1, 0, true);
  PaintGrid(table, canvas);
  EXPECT_EQ(FillOf(DataCell(0, 0)), MakeColour(255, 255, 255));  // equal: white
  EXPECT_EQ(FillOf(DataCell(0, 1)), MakeColour(255, 64, 64));    // the largest difference, above
  EXPECT_EQ(FillOf(DataCell(1, 0)), kSelectedColour);            // the selection still shows
  EXPECT_NE(canvas.FindText("+20.00"), nullptr);
  EXPECT_NE(canvas.FindText("0.00"), nullptr);  // where the two agree, without a sign
  EXPECT_EQ(canvas.FindText("+0.00"), nullptr);
  EXPECT_EQ(canvas.FindText("300.00"), nullptr);
}

TEST_F(GridPaintTest, TheGraphDrawsTheComparedCurvesGreyBehindTheEditedOnes) {
  HexTable compared;
  compared.SetSource(0, 2, 2);
  table.SetClientSize(800, 400);
  compared.cellValues[0][0] = 100, compared.cellValues[0][1] = 200;
  PaintGraph(table, canvas);
  const size_t plain = canvas.Of(DrawCall::Polyline).size();
  canvas.calls.clear();
  table.compared = &compared;
  PaintGraph(table, canvas);
  std::vector<DrawCall> curves = canvas.Of(DrawCall::Polyline);
  ASSERT_EQ(curves.size(), plain + 2);
  EXPECT_EQ(curves[0].colour, kComparedCurveColour);
  EXPECT_EQ(curves[1].colour, kComparedCurveColour);
  for (size_t i = 2; i < curves.size(); ++i) EXPECT_NE(curves[i].colour, kComparedCurveColour);
  // The compared value 200 stands higher than the edited 0 at the same speed.
  EXPECT_LT(curves[0].points[1].y, curves[2].points[1].y);
}

TEST(DifferenceColour, WhiteForNoneToBlueBelowAndRedAboveInSteps) {
  EXPECT_EQ(DifferenceColour(0, 10), MakeColour(255, 255, 255));
  EXPECT_EQ(DifferenceColour(5, 0), MakeColour(255, 255, 255));  // no scale: nothing to show
  EXPECT_EQ(DifferenceColour(NAN, 10), MakeColour(255, 255, 255));
  EXPECT_EQ(DifferenceColour(-10, 10), MakeColour(64, 64, 255));
  EXPECT_EQ(DifferenceColour(10, 10), MakeColour(255, 64, 64));
  EXPECT_EQ(DifferenceColour(1e30f, 10), MakeColour(255, 64, 64));
  const ColourValue half = DifferenceColour(5, 10);
  EXPECT_EQ(RedOf(half), 255);
  EXPECT_GT(GreenOf(half), 64);
  EXPECT_LT(GreenOf(half), 255);
  EXPECT_EQ(DifferenceColour(-5, 10), MakeColour(GreenOf(half), GreenOf(half), 255));
}

// Cell texts are "%2.2f" to the last character: halves, ties that binary
// fractions hide, signs of zero and NaN, the extremes, and floats of every
// exponent from a fixed sequence of bit patterns. printf through PrintNumber,
// which writes a NaN's sign the same on every C runtime (MinGW's printf
// leaves it out).
TEST(CellValueTextTest, IsExactlyWhatPrintfMakes) {
  auto expectSame = [](float value) {
    char made[64], printed[64];
    FormatCellValue(value, made, sizeof made);
    PrintNumber(printed, sizeof printed, "%2.2f", static_cast<double>(value));
    ASSERT_STREQ(made, printed) << "bits " << std::hex << [&] {
      uint32_t bits;
      std::memcpy(&bits, &value, sizeof bits);
      return bits;
    }();
  };
  const float special[] = {0.0f, -0.0f, 0.005f, -0.005f, 0.015f, 0.125f, 0.375f, 2.675f,
                           1.005f, 99.995f, -99.995f, 1e-45f, FLT_MIN, FLT_MAX, -FLT_MAX,
                           1234567.0f, 16777217.0f, std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::nanf(""),
                           -std::nanf("")};
  for (float value : special) expectSame(value);
  uint32_t bits = 12345;
  for (int i = 0; i < 200000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    expectSame(value);
    expectSame(static_cast<float>(static_cast<int32_t>(bits % 200000) - 100000) / 128.0f);
  }
}

TEST(CellValueTextTest, ATooSmallBufferIsCutAsPrintfCutsIt) {
  char text[5];
  FormatCellValue(1234.5f, text, sizeof text);
  EXPECT_STREQ(text, "1234");
  FormatCellValue(1.0f, text, 1);
  EXPECT_STREQ(text, "");
}

}  // namespace
}  // namespace korvanel
