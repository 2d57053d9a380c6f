// Tests of the 2D graph view: its speed and value lines, curves, markers and
// legends, and the rounding and colours they use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "table/table_paint.h"
#include "tests/views/recording_canvas.h"

namespace korvanel {
namespace {

// Columns alternate vacuum and boost; rows are labelled 3000, 3500, ...
const char* PressureLabel(Session*, int32_t column, AxisLabel& out) {
  // Static so that the returned pointer outlives the call. The next call overwrites the text, so
  // it must be used or copied before another label is asked for.
  static char text[32];
  out.psi = column % 2 == 1;
  std::snprintf(text, sizeof text, "%d", column * 5);
  return text;
}
// Shared by all tests here. SetUp refills it before each one, so a test may replace entries
// without affecting the next.
const char* rowLabels[32];
const char* RowLabel(Session*, int32_t row, AxisLabel&) { return row >= 0 && row < 32 ? rowLabels[row] : "RPM"; }

// Fixture for a graph on a 1000 by 420 client area. The expected coordinates follow from two
// scales: 0.1 pixel per rpm, as 900 pixels cover 9000 rpm, and 0.4 pixel per unit, as 400 pixels
// cover the range 0 to 1000 upward from y 375. So 3000 rpm and value 500 give x 300 and y 375 -
// 200 = 175.
class GraphPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static because rowLabels keeps pointers into these texts after SetUp returns.
    static char texts[32][16];
    for (int r = 0; r < 32; ++r) {
      std::snprintf(texts[r], sizeof texts[r], "%d", 3000 + 500 * r);
      rowLabels[r] = texts[r];
    }
    table.Clear();
    table.SetCodec(TableCodec{PressureLabel, RowLabel, nullptr, nullptr, nullptr, nullptr});
    table.SetColourRange(0, 1000, 64, 64, 255, 255, 64, 64);
    table.SetSource(0, 1, 1);
    table.viewMode = kGraphView;
    table.SetClientSize(1000, 420);
  }

  std::vector<DrawCall> VerticalLines() const {
    std::vector<DrawCall> lines;
    for (const DrawCall& line : canvas.Of(DrawCall::Line))
      if (line.points[0].x == line.points[1].x) lines.push_back(line);
    return lines;
  }
  std::vector<DrawCall> HorizontalLines() const {
    std::vector<DrawCall> lines;
    for (const DrawCall& line : canvas.Of(DrawCall::Line))
      if (line.points[0].y == line.points[1].y) lines.push_back(line);
    return lines;
  }

  HexTable table;
  RecordingCanvas canvas;
};

TEST_F(GraphPaintTest, SpeedLinesEveryThousandRpmWithRoundedLabels) {
  PaintGraph(table, canvas);
  std::vector<DrawCall> lines = VerticalLines();
  ASSERT_EQ(lines.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    int x = 100 * (i + 1);
    EXPECT_EQ(lines[i].points[0], (Point{x, 25}));
    EXPECT_EQ(lines[i].points[1], (Point{x, 375}));
    EXPECT_EQ(lines[i].colour, MakeColour(0, 0, 0));
    const DrawCall* label = canvas.FindText(std::to_string(1000 * (i + 1)));
    ASSERT_NE(label, nullptr) << x;
    EXPECT_EQ(label->x, x);
    EXPECT_EQ(label->y, 395);
  }
}

TEST_F(GraphPaintTest, TenValueLinesFortyPixelsApart) {
  PaintGraph(table, canvas);
  std::vector<DrawCall> lines = HorizontalLines();
  ASSERT_EQ(lines.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    // One step is a tenth of the range, 400 / 10 = 40 pixels. The last line, for 900, is at y 15;
    // the maximum of 1000 gets no line.
    int y = 375 - 40 * i;
    EXPECT_EQ(lines[i].points[0], (Point{50, y}));
    EXPECT_EQ(lines[i].points[1], (Point{900, y}));
    char text[16];
    // The width of two pads the lowest label to a space and a zero, so the expected text needs the
    // same format.
    std::snprintf(text, sizeof text, "%2.0f", 100.0 * i);
    const DrawCall* label = canvas.FindText(text);
    ASSERT_NE(label, nullptr) << text;
    EXPECT_EQ(label->x, 20);
    EXPECT_EQ(label->y, 365 - 40 * i);
  }
}

TEST_F(GraphPaintTest, PointsFollowRowSpeedAndValue) {
  table.SetSource(0, 2, 3);
  table.cellValues[0][0] = 500;  // 3000 rpm, 500: (300, 175)
  table.cellValues[0][1] = 0;
  table.cellValues[0][2] = 1000;
  table.cellValues[1][0] = 250;
  table.selected[0][1] = 1;
  PaintGraph(table, canvas);

  std::vector<DrawCall> curves = canvas.Of(DrawCall::Polyline);
  ASSERT_EQ(curves.size(), 2u);
  // Value 1000 gives y 375 - 400 = -25: a point above the client area keeps its position instead
  // of being held at the edge.
  EXPECT_EQ(curves[0].points,
            (std::vector<Point>{{300, 175}, {350, 375}, {400, -25}}));
  EXPECT_EQ(curves[0].colour, CurveColour(0, 2));
  EXPECT_EQ(curves[1].colour, CurveColour(1, 2));
  EXPECT_EQ(curves[1].points[0], (Point{300, 275}));

  std::vector<DrawCall> markers = canvas.Of(DrawCall::Rectangle);
  // Two columns of three rows, recorded column by column, so index 1 is column 0, row 1, the
  // selected cell.
  ASSERT_EQ(markers.size(), 6u);
  EXPECT_EQ(markers[0].rect, (Rect{298, 173, 302, 177}));
  EXPECT_EQ(markers[0].colour, kPlainMarkerColour);
  EXPECT_EQ(markers[1].colour, kSelectedMarkerColour);
  // Each curve's markers come before its line, which is drawn over them.
  int firstCurve = -1, lastMarkerOfFirst = -1;
  for (size_t i = 0; i < canvas.calls.size(); ++i) {
    if (canvas.calls[i].kind == DrawCall::Polyline && firstCurve < 0) firstCurve = int(i);
    if (canvas.calls[i].kind == DrawCall::Rectangle && firstCurve < 0) lastMarkerOfFirst = int(i);
  }
  EXPECT_LT(lastMarkerOfFirst, firstCurve);
}

// The unit follows the psi flag that PressureLabel sets. The text stands 10 pixels right of the
// curve's last point and 10 above it, so (350, 175) gives (360, 165).
TEST_F(GraphPaintTest, LegendNamesTheColumnAndItsUnitBesideTheLastPoint) {
  table.SetSource(0, 2, 2);
  table.cellValues[0][1] = 500;  // last point of curve 0 at (350, 175)
  table.cellValues[1][1] = 0;    // last point of curve 1 at (350, 375)
  PaintGraph(table, canvas);
  const DrawCall* vacuum = canvas.FindText("0 In/Hg");
  ASSERT_NE(vacuum, nullptr);
  EXPECT_EQ(vacuum->x, 360);
  EXPECT_EQ(vacuum->y, 165);
  const DrawCall* boost = canvas.FindText("5 psi");
  ASSERT_NE(boost, nullptr);
  EXPECT_EQ(boost->x, 360);
  EXPECT_EQ(boost->y, 365);
}

TEST_F(GraphPaintTest, IgnitionMinimumLiesOnTheLowestValueLine) {
  table.SetColourRange(-6, 55, 64, 64, 255, 255, 64, 64);
  table.cellValues[0][0] = -6;
  PaintGraph(table, canvas);
  std::vector<DrawCall> lines = HorizontalLines();
  ASSERT_FALSE(lines.empty());
  // Value lines are recorded from the bottom up, so the first is the lowest. Comparing with it
  // checks that curve and line put a negative minimum on the same pixel.
  EXPECT_EQ(canvas.Of(DrawCall::Polyline)[0].points[0].y, lines[0].points[0].y);
}

TEST_F(GraphPaintTest, LowMissingOrNegativeSpeedsStandAt500Rpm) {
  // The floor of 500 rpm is at x 50. Text without a number and speeds below the floor land there.
  // A leading plus sign and trailing letters do no harm: +700x reads as 700 and gives x 70.
  const char* labels[] = {"300", "RPM", "", "  -4000", "+700x", "99999999999999999999"};
  table.SetSource(0, 1, 6);
  for (int r = 0; r < 6; ++r) rowLabels[r] = labels[r];
  PaintGraph(table, canvas);
  std::vector<Point> points = canvas.Of(DrawCall::Polyline)[0].points;
  ASSERT_EQ(points.size(), 6u);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(points[r].x, 50) << labels[r];
  EXPECT_EQ(points[4].x, 70);
  EXPECT_GT(points[5].x, 100000);  // far off to the right, no overflow
}

TEST_F(GraphPaintTest, EveryRowOfALargeTableIsPlotted) {
  table.SetSource(0, 3, 32);
  PaintGraph(table, canvas);
  std::vector<DrawCall> curves = canvas.Of(DrawCall::Polyline);
  ASSERT_EQ(curves.size(), 3u);
  for (const DrawCall& curve : curves) {
    ASSERT_EQ(curve.points.size(), 32u);
    EXPECT_EQ(curve.points[31].x, static_cast<int>((3000 + 500 * 31) * 0.1f));
  }
  EXPECT_EQ(canvas.Of(DrawCall::Rectangle).size(), 96u);
}

struct SizeCase {
  int width, height;
  size_t vertical, horizontal;
};

// Lines need at least one pixel per step: width 109 leaves 9 pixels for nine steps of 1000 rpm,
// and height 30 leaves 10 pixels for ten value steps. The two directions are judged apart, so a
// plot too narrow for speed lines keeps its value lines.
TEST_F(GraphPaintTest, StepsTooSmallForAPixelDrawNoLines) {
  const SizeCase cases[] = {
      {105, 420, 0, 10},  // 5 pixels for 9000 rpm
      {100, 420, 0, 10},  // no plot width at all
      {50, 420, 0, 10},   // negative plot width
      {1000, 25, 8, 0},   // 5 pixels for the whole range
      {1000, 20, 8, 0},   // value scale divides by zero
      {1000, 10, 8, 0},
      {109, 30, 8, 10},   // one pixel per step still draws every line
  };
  for (const SizeCase& c : cases) {
    // The canvas adds to its calls on every paint, so without this the counts would include the
    // earlier sizes.
    canvas.calls.clear();
    table.SetClientSize(c.width, c.height);
    PaintGraph(table, canvas);
    EXPECT_EQ(VerticalLines().size(), c.vertical) << c.width << " x " << c.height;
    EXPECT_EQ(HorizontalLines().size(), c.horizontal) << c.width << " x " << c.height;
  }
  table.SetColourRange(5, 5, 0, 0, 0, 0, 0, 0);  // no range: no value lines either
  canvas.calls.clear();
  table.SetClientSize(1000, 420);
  table.cellValues[0][0] = NAN;
  PaintGraph(table, canvas);
  EXPECT_EQ(HorizontalLines().size(), 0u);
  EXPECT_EQ(canvas.Of(DrawCall::Polyline).size(), 1u);
}

TEST_F(GraphPaintTest, NoSizeOrNoRowsDrawsAccordingly) {
  for (auto size : {std::pair{0, 420}, std::pair{1000, 0}, std::pair{-1, -1}}) {
    canvas.calls.clear();
    table.SetClientSize(size.first, size.second);
    PaintGraph(table, canvas);
    EXPECT_TRUE(canvas.calls.empty()) << size.first << " x " << size.second;
  }
  table.SetClientSize(1000, 420);
  table.SetSource(0, 4, 0);
  canvas.calls.clear();
  PaintGraph(table, canvas);
  // The 8 speed lines and 10 value lines do not depend on the rows, but a column without rows has
  // no last point to carry a legend.
  EXPECT_EQ(canvas.Of(DrawCall::Line).size(), 18u);
  EXPECT_TRUE(canvas.Of(DrawCall::Rectangle).empty());
  EXPECT_TRUE(canvas.Of(DrawCall::Polyline).empty());
  EXPECT_EQ(canvas.Of(DrawCall::Text).size(), 18u);  // line labels only, no legends
}

TEST_F(GraphPaintTest, ExtremeValuesAndRangesGiveBoundedCoordinates) {
  const float values[] = {3e38f, -3e38f, INFINITY, -INFINITY, NAN, 1e-30f};
  // After the plain range come one whose width of 6e38 overflows a float to infinity, one that
  // runs backwards, and one so narrow that ordinary values scale to enormous coordinates.
  // Converting a float beyond the range of int is undefined in C++, so such results must be
  // bounded first.
  const float ranges[][2] = {{0, 1000}, {-3e38f, 3e38f}, {1000, 0}, {0, 1e-30f}};
  table.SetSource(0, 1, 6);
  for (int r = 0; r < 6; ++r) table.cellValues[0][r] = values[r];
  for (const auto& range : ranges) {
    table.SetColourRange(range[0], range[1], 0, 0, 0, 0, 0, 0);
    canvas.calls.clear();
    PaintGraph(table, canvas);
    std::vector<DrawCall> curves = canvas.Of(DrawCall::Polyline);
    ASSERT_EQ(curves.size(), 1u);
    for (const Point& p : curves[0].points) {
      EXPECT_LE(std::abs(p.y), 1000000 + 25) << range[0] << ".." << range[1];
      EXPECT_LE(std::abs(p.x), 1000000);
    }
    EXPECT_LE(HorizontalLines().size(), 400u);  // never more lines than pixels
  }
  // A value that is no number lies on the lowest value line.
  table.SetColourRange(0, 1000, 0, 0, 0, 0, 0, 0);
  canvas.calls.clear();
  PaintGraph(table, canvas);
  EXPECT_EQ(canvas.Of(DrawCall::Polyline)[0].points[4].y, 375);
}

// Each component is a multiple of 16 or the byte limit 255.
TEST(CurveColourTest, TenCurvesShiftFromBlueToRed) {
  const int expected[10][3] = {{48, 48, 176},  {80, 48, 160},  {96, 64, 160}, {128, 64, 144},
                               {144, 80, 144}, {176, 80, 128}, {208, 80, 112}, {224, 96, 112},
                               {255, 96, 96},  {255, 112, 96}};
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(CurveColour(i, 10), MakeColour(expected[i][0], expected[i][1], expected[i][2]))
        << i;
  EXPECT_EQ(CurveColour(0, 1), MakeColour(48, 48, 176));
  EXPECT_EQ(CurveColour(3, 0), MakeColour(48, 48, 176));  // no curves: the first colour
  EXPECT_EQ(CurveColour(INT32_MAX, 1), MakeColour(255, 255, 48));  // held, not overflowed
}

// The results match adding half the multiple and then dividing with truncation: 25 + 8 = 33 gives
// 2 * 16 = 32, while -25 + 8 = -17 gives -16. Near INT32_MAX that sum no longer fits 32 bits, and
// a result above the limit is held at INT32_MAX. A multiple of zero or -1 returns the value
// unchanged, which also avoids dividing by zero and the overflow of INT32_MIN / -1.
TEST(RoundToMultipleTest, HalvesRoundUpNegativesTowardZero) {
  const int cases[][3] = {{999, 100, 1000}, {1049, 100, 1000}, {1050, 100, 1100},
                          {0, 16, 0},       {7, 16, 0},        {8, 16, 16},
                          {25, 16, 32},     {-25, 16, -16},    {-7, 16, 0},
                          {42, 0, 42},      {INT32_MAX, 100, 2147483600},
                          {INT32_MAX, 1000, INT32_MAX}, {INT32_MIN, -1, INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(RoundToMultiple(c[0], c[1]), c[2]) << c[0] << "," << c[1];
}

}  // namespace
}  // namespace korvanel
