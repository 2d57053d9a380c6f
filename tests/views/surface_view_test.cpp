// Tests of the 3D view: the value axis, what the surface draws and in which
// order, its labels, bad input, and the hit test.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "host/headless_desktop.h"
#include "table/surface_view.h"
#include "table/table_paint.h"
#include "tests/views/recording_canvas.h"

namespace korvanel {
namespace {

// Paints the 3D view onto a recording canvas and compares the recorded calls with the points
// SurfaceProjection gives for the same table. The fixture supplies simple labels, unconverted
// values, a colour range of 0 to 100 and an 800 x 600 window. A test sizes the table, fills it,
// may turn the view, and then paints or projects. Tests take a new projection after changing
// values, size or angles. Indexes into the recording stand for drawing order, which is how they
// check what may hide what.
const char* PressureLabel(Session*, int32_t column, AxisLabel& out) {
  // The static buffer keeps the text alive after the return, but the next call overwrites it.
  static char text[32];
  // Odd columns are in psi and even ones are not, so one table shows both units.
  out.psi = column % 2 == 1;
  std::snprintf(text, sizeof text, out.psi ? "P%d" : "V%d", column);
  return text;
}
const char* SpeedLabel(Session*, int32_t row, AxisLabel&) {
  static char text[32];
  std::snprintf(text, sizeof text, "%d", 1000 + 500 * row);
  return text;
}
// The labels a zeroed image gives: every axis byte 0.
const char* ZeroPressure(Session*, int32_t, AxisLabel& out) {
  out.psi = false;
  return "29.54";
}
const char* ZeroSpeed(Session*, int32_t, AxisLabel&) { return "500"; }
// Leaves the value as it is, so expected axis numbers follow directly from what a test puts in
// cellValues.
double KeepValue(Session*, int32_t, int32_t, int32_t, int32_t, float raw) { return raw; }

constexpr ColourValue kLow = MakeColour(0, 0, 255), kHigh = MakeColour(255, 0, 0);

class SurfaceViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallDesktop(&desktop);
    table.Clear();
    table.SetCodec(TableCodec{PressureLabel, SpeedLabel, KeepValue, nullptr, nullptr, nullptr});
    table.SetColourRange(0, 100, 0, 0, 255, 255, 0, 0);
    table.viewMode = k3DView;
    table.SetClientSize(800, 600);
    Resize(4, 3);
  }
  void TearDown() override { InstallDesktop(nullptr); }

  void Resize(int32_t columns, int32_t rows) { table.SetSource(0, columns, rows); }
  // Fills the table's current size, so Resize has to come first.
  void FillWith(float (*value)(int32_t c, int32_t r)) {
    for (int32_t c = 0; c < table.columns; ++c)
      for (int32_t r = 0; r < table.rows; ++r) table.cellValues[c][r] = value(c, r);
  }
  // Sets the angles directly, past the wrapping and limits of TurnSurface, so the caller must give
  // angles already in range.
  void Turn(float yaw, float pitch) {
    table.surface.yaw = yaw;
    table.surface.pitch = pitch;
  }
  // Uses the table's own view and client size. For a painting with a second table, pass the same
  // `comparison`, or the axis and so every point may differ.
  SurfaceProjection Projection(const HexTable* comparison = nullptr) const {
    SurfaceProjection p;
    p.Setup(table, table.surface, table.clientWidth, table.clientHeight, comparison);
    return p;
  }
  void PaintIt(const HexTable* comparison = nullptr) {
    // Without this, indexes and counts would mix in the calls of an earlier painting.
    canvas.calls.clear();
    PaintSurface(table, canvas, comparison);
  }
  // Rounds to the nearest pixel so that a projected vertex can be compared exactly with a recorded
  // point.
  static Point At(const ScreenPoint& p) {
    return Point{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
  }
  // Indexes of the polygon calls, in drawing order.
  std::vector<int> Polygons() const {
    // Indexes rather than copies, so that polygons can be ordered against marks and wires in the
    // same list.
    std::vector<int> found;
    for (size_t i = 0; i < canvas.calls.size(); ++i)
      if (canvas.calls[i].kind == DrawCall::Polygon) found.push_back(static_cast<int>(i));
    return found;
  }
  // The index of the mark (a rectangle in the selection colour) centred on `at`, or -1.
  int MarkAt(Point at) const {
    for (size_t i = 0; i < canvas.calls.size(); ++i) {
      const DrawCall& call = canvas.calls[i];
      // The right and bottom sides lie one past the last pixel, hence the - 1: a mark from 98 to
      // 103 covers 98..102 and its centre is (98 + 103 - 1) / 2 = 100.
      if (call.kind == DrawCall::Rectangle && call.colour == kSurfaceSelectedColour &&
          (call.rect.left + call.rect.right - 1) / 2 == at.x &&
          (call.rect.top + call.rect.bottom - 1) / 2 == at.y)
        return static_cast<int>(i);
    }
    return -1;
  }

  HeadlessDesktop desktop;
  HexTable table;
  RecordingCanvas canvas;
};

TEST(ValueAxisTest, StepsAreOneTwoOrFiveTimesAPowerOfTenAndCoverTheValues) {
  struct Case {
    double min, max, low, high, step;
    int decimals;
  };
  // The ends go outward to multiples of the step: 9.75 to 24.5 with step 5 gives 5 to 25. A flat
  // 14.5 is first widened by 2.9 each way, to 11.6 and 17.4, which step 2 rounds out to 10 and 18.
  const Case cases[] = {
      {0, 1000, 0, 1000, 200, 0},
      {9.75, 24.5, 5, 25, 5, 0},
      {-6, 55, -20, 60, 20, 0},
      {0.013, 0.052, 0.01, 0.06, 0.01, 2},
      {14.5, 14.5, 10, 18, 2, 0},  // flat: a fifth of the value each way
      {0, 0, -1, 1, 0.5, 1},       // flat at 0: one each way
      {-250, -250, -300, -200, 20, 0},
      {NAN, NAN, 0, 1, 1, 0},  // no finite value at all
  };
  for (const Case& c : cases) {
    ValueAxis axis = RoundedValueAxis(c.min, c.max);
    SCOPED_TRACE(std::to_string(c.min) + " to " + std::to_string(c.max));
    // The tolerance grows with the step, because steps such as 0.01 have no exact binary form.
    EXPECT_NEAR(axis.step, c.step, c.step * 1e-9);
    EXPECT_NEAR(axis.low, c.low, c.step * 1e-9);
    EXPECT_NEAR(axis.high, c.high, c.step * 1e-9);
    EXPECT_EQ(axis.decimals, c.decimals);
  }
  // The whole float range: finite, a few steps, the ends inside.
  ValueAxis huge = RoundedValueAxis(-3.4e38, 3.4e38);
  // The span of 6.8e38 is more than a float can hold, so it must be worked out in double to stay
  // finite.
  EXPECT_TRUE(std::isfinite(huge.low) && std::isfinite(huge.high));
  EXPECT_LE(huge.low, -3.4e38);
  EXPECT_GE(huge.high, 3.4e38);
  // Bounds the number of steps, and with it the lines and labels an axis can need.
  EXPECT_LE((huge.high - huge.low) / huge.step, 24.0);
  char text[48];
  EXPECT_STREQ(AxisNumber(huge, 2e38, text, sizeof text), "2e+38");
  ValueAxis flat = RoundedValueAxis(0, 0);
  // A tiny negative remainder rounds to zero at one decimal, and plain formatting would keep its
  // minus sign.
  EXPECT_STREQ(AxisNumber(flat, -1e-17, text, sizeof text), "0.0") << "no -0.0";
  EXPECT_STREQ(AxisNumber(flat, -0.5, text, sizeof text), "-0.5");
}

float Flat(int32_t, int32_t) { return 50; }
// On the fixture's 4 x 3 table this runs from 0 at (0, 0) to 30 + 10 = 40 at (3, 2), the axis ends
// that later tests expect.
float Slope(int32_t c, int32_t r) { return 10.0f * static_cast<float>(c) + 5.0f * static_cast<float>(r); }

TEST_F(SurfaceViewTest, QuadrilateralsAreDrawnFarthestFirstFromEveryDirection) {
  Resize(5, 4);
  FillWith(Flat);
  // Seen from above a flat floor, farther lies higher up the window: the
  // polygons must come top to bottom.
  for (float yaw : {-179.0f, -100.0f, -35.0f, 0.0f, 45.0f, 90.0f, 120.0f, 180.0f}) {
    Turn(yaw, 30);
    PaintIt();
    std::vector<int> polygons = Polygons();
    // A 5 x 4 table has 4 x 3 quadrilaterals.
    ASSERT_EQ(polygons.size(), 12u) << "one per 2 x 2 neighbouring cells";
    double previous = -1e9;
    for (int i : polygons) {
      const std::vector<Point>& p = canvas.calls[i].points;
      ASSERT_EQ(p.size(), 4u);
      double centre = (p[0].y + p[1].y + p[2].y + p[3].y) / 4.0;
      // The half pixel allows for corners rounded to whole pixels, which can put equally distant
      // quadrilaterals slightly out of step.
      EXPECT_GE(centre, previous - 0.5) << "yaw " << yaw;
      previous = centre;
    }
  }
}

TEST_F(SurfaceViewTest, EachSideIsDrawnOnceByTheLaterOfItsTwoQuadrilaterals) {
  Resize(5, 4);
  FillWith(Slope);
  for (float yaw : {-150.0f, -35.0f, 60.0f, 170.0f}) {
    Turn(yaw, 25);
    PaintIt();
    // Every side by its two screen ends: how often it is drawn, by which
    // polygon, and the last polygon that has it at all.
    struct Side {
      int drawn = 0, drawer = -1, last = -1;
    };
    // Keyed by screen points, so the table must show no two sides on the same pair of pixels; the
    // size check below would catch that.
    std::map<std::pair<std::pair<int, int>, std::pair<int, int>>, Side> sides;
    std::vector<int> polygons = Polygons();
    ASSERT_EQ(polygons.size(), 12u);
    for (size_t i = 0; i < polygons.size(); ++i) {
      const DrawCall& call = canvas.calls[polygons[i]];
      for (int k = 0; k < 4; ++k) {
        std::pair<int, int> a{call.points[k].x, call.points[k].y};
        std::pair<int, int> b{call.points[(k + 1) % 4].x, call.points[(k + 1) % 4].y};
        // Two neighbours may walk their common side in opposite directions. Putting the smaller
        // end first gives both the same key.
        Side& side = sides[a < b ? std::pair{a, b} : std::pair{b, a}];
        side.last = static_cast<int>(i);
        // Bit k stands for the side from point k to the next one, and bit 3 closes the outline
        // from point 3 back to point 0.
        if (call.edges & (1u << k)) ++side.drawn, side.drawer = static_cast<int>(i);
      }
    }
    // Four sides along each of the 4 rows and three along each of the 5 columns: 16 + 15 = 31.
    EXPECT_EQ(sides.size(), 4u * 4 + 5u * 3) << "yaw " << yaw;
    for (const auto& [ends, side] : sides) {
      EXPECT_EQ(side.drawn, 1) << "yaw " << yaw;
      // If the earlier one drew it, the later fill would paint over part of the line.
      EXPECT_EQ(side.drawer, side.last) << "yaw " << yaw << ": by the later quadrilateral";
    }
  }
}

TEST_F(SurfaceViewTest, ANearSpikeIsDrawnAfterTheCellsItHides) {
  Resize(3, 3);
  FillWith(Flat);
  // Row 1 is the middle row, so the spike is a corner of both near quadrilaterals.
  table.cellValues[0][1] = 100;  // column 0 is the nearest at yaw 0
  table.SetSelected(2, 1, true);  // behind the spike
  table.SetSelected(0, 1, true);  // its top
  // A low pitch looks almost from the side, which lets the spike stand in front of what lies
  // behind it.
  Turn(0, 10);
  PaintIt();
  std::vector<int> polygons = Polygons();
  ASSERT_EQ(polygons.size(), 4u);
  SurfaceProjection p = Projection();
  // The two far quadrilaterals (column 1 to 2) first, then the spike's.
  for (int k = 0; k < 2; ++k) {
    const std::vector<Point>& near = canvas.calls[polygons[2 + k]].points;
    bool touchesSpike = false;
    for (const Point& corner : near) touchesSpike |= corner == At(p.Vertex(0, 1));
    EXPECT_TRUE(touchesSpike) << "polygon " << 2 + k << " is not one of the spike's";
  }
  // A mark comes after the quadrilaterals at its corner and before nearer ones.
  int far = MarkAt(At(p.Vertex(2, 1))), top = MarkAt(At(p.Vertex(0, 1)));
  ASSERT_GE(far, 0);
  ASSERT_GE(top, 0);
  // The far mark has to fall between the two pairs: after its own quadrilaterals, which would
  // cover it, and before the spike's.
  EXPECT_GT(far, polygons[1]);
  EXPECT_LT(far, polygons[2]) << "the spike may hide it";
  EXPECT_GT(top, polygons[3]);
}

TEST_F(SurfaceViewTest, FillsAreTheRampColourOfTheMeanShadedBySlope) {
  // One quadrilateral, mean 30.
  Resize(2, 2);
  // The mean of the corners is (0 + 20 + 40 + 60) / 4 = 30, the value looked up on the ramp below.
  table.cellValues[0][0] = 0, table.cellValues[1][0] = 20;
  table.cellValues[0][1] = 40, table.cellValues[1][1] = 60;
  PaintIt();
  std::vector<DrawCall> polygons = canvas.Of(DrawCall::Polygon);
  ASSERT_EQ(polygons.size(), 1u);
  ColourValue ramp = RampColour(table, 30), fill = polygons[0].colour;
  // Recovers the shading factor from the blue channel; the red channel must then agree with it to
  // within rounding.
  double brightness = static_cast<double>(BlueOf(fill)) / BlueOf(ramp);
  EXPECT_GE(brightness, 0.35);
  EXPECT_LE(brightness, 1.0);
  EXPECT_NEAR(RedOf(fill), RedOf(ramp) * brightness, 1.5);
  EXPECT_NEAR(BlueOf(polygons[0].edge), BlueOf(fill) * 0.6, 1.0) << "edges are darker";

  // A ridge along the rows: the two sides have one mean and face opposite ways.
  Resize(3, 2);
  // Both sides have the mean 50 and so the same ramp colour; a difference in fill can only come
  // from the shading.
  for (int32_t r = 0; r < 2; ++r)
    table.cellValues[0][r] = 0, table.cellValues[1][r] = 100, table.cellValues[2][r] = 0;
  Turn(0, 30);
  PaintIt();
  polygons = canvas.Of(DrawCall::Polygon);
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_NE(polygons[0].colour, polygons[1].colour);
  SurfaceProjection p = Projection();
  EXPECT_NE(p.Brightness(0, 0), p.Brightness(1, 0));
  // A flat surface is lit alike everywhere.
  FillWith(Flat);
  p = Projection();
  EXPECT_FLOAT_EQ(p.Brightness(0, 0), p.Brightness(1, 0));
}

TEST_F(SurfaceViewTest, AxesCarryTheGridsLabelsAndUnits) {
  FillWith(Slope);  // 0 to 40
  PaintIt();
  // The unit follows the flag that PressureLabel sets for each column, and the numbers are the
  // steps of an axis from 0 to 40.
  for (const char* text : {"1000", "1500", "2000", "rpm", "V0 In/Hg", "P1 psi", "V2 In/Hg",
                           "P3 psi", "0", "10", "20", "30", "40"})
    EXPECT_NE(canvas.FindText(text), nullptr) << text;
  EXPECT_EQ(canvas.FindText("50"), nullptr) << "the value axis ends at a step above the top";
}

TEST_F(SurfaceViewTest, AFlatSurfaceStandsInsideAValueAxisOfSomeHeight) {
  FillWith(Flat);
  PaintIt();
  SurfaceProjection p = Projection();
  // Strictly below and above: 50 widened by a fifth gives 40 to 60, so the flat surface touches
  // neither end.
  EXPECT_LT(p.Axis().low, 50);
  EXPECT_GT(p.Axis().high, 50);
  char text[48];
  EXPECT_NE(canvas.FindText(AxisNumber(p.Axis(), p.Axis().low, text, sizeof text)), nullptr);
  EXPECT_NE(canvas.FindText(AxisNumber(p.Axis(), p.Axis().high, text, sizeof text)), nullptr);
  // Screen y grows downward, so floor minus vertex is the height in pixels.
  EXPECT_GT(p.Project(0, 0, p.Axis().low).y - p.Vertex(0, 0).y, 10.0f) << "well above the floor";
}

TEST_F(SurfaceViewTest, TablesWithoutAnAreaDrawWhatMakesSense) {
  struct Case {
    int32_t columns, rows;
    size_t polygons, lines;  // lines between cells, in ramp colours
    size_t points;           // a 1 x 1 table's one mark
  };
  // With a single row or column, neighbouring cells are joined by lines, one fewer than there are
  // cells: 5 rows give 4. From 2 x 2 on, polygons take over.
  const Case cases[] = {{1, 1, 0, 0, 1}, {1, 5, 0, 4, 0}, {6, 1, 0, 5, 0}, {2, 2, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    Resize(c.columns, c.rows);
    FillWith(Slope);
    PaintIt();
    EXPECT_EQ(canvas.Of(DrawCall::Polygon).size(), c.polygons);
    size_t rampLines = 0;
    // The floor and the axes are drawn with lines too, so the surface's own are those in neither
    // of these colours.
    for (const DrawCall& line : canvas.Of(DrawCall::Line))
      rampLines += line.colour != kFloorColour && line.colour != kAxisColour;
    EXPECT_EQ(rampLines, c.lines);
    size_t marks = 0;
    // Slope gives 0 at (0, 0), so the single cell's mark has the ramp colour of 0.
    for (const DrawCall& mark : canvas.Of(DrawCall::Rectangle))
      marks += mark.colour == RampColour(table, 0);
    EXPECT_EQ(marks, c.points);
    EXPECT_NE(canvas.FindText("rpm"), nullptr) << "the axes are drawn";
  }
  Resize(0, 0);
  PaintIt();
  EXPECT_TRUE(canvas.calls.empty());
  // Rows without columns count as empty too: not even the axes are drawn.
  Resize(0, 5);
  PaintIt();
  EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(SurfaceViewTest, SmallWindowsDrawInsideThemselvesOrNotAtAll) {
  Resize(32, 32);
  FillWith(Slope);
  for (auto [w, h] : {std::pair{0, 600}, {800, 0}, {-1, -1}}) {
    table.SetClientSize(w, h);
    PaintIt();
    EXPECT_TRUE(canvas.calls.empty()) << w << " x " << h;
  }
  for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {40, 2000}}) {
    table.SetClientSize(w, h);
    PaintIt();
    // The quadrilaterals are all drawn even in a 1 x 1 window, where many of them share the same
    // pixels.
    EXPECT_EQ(canvas.Of(DrawCall::Polygon).size(), 31u * 31u);
    for (const DrawCall& call : canvas.Of(DrawCall::Polygon))
      for (const Point& p : call.points) {
        EXPECT_GE(p.x, 0);
        // The limit is inclusive: a point may lie on the window's far border.
        EXPECT_LE(p.x, w);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, h);
      }
  }
}

TEST_F(SurfaceViewTest, NaNAndHugeValuesStayOnTheAxis) {
  FillWith(Slope);
  // The axis ends come from (0, 0) and (3, 2), so replacing this cell leaves the range at 0 to 40.
  table.cellValues[1][1] = NAN;
  SurfaceProjection p = Projection();
  EXPECT_EQ(p.Axis().low, 0);
  EXPECT_EQ(p.Axis().high, 40) << "a NaN takes no part in the range";
  EXPECT_FLOAT_EQ(p.Vertex(1, 1).y, p.Project(1, 1, p.Axis().low).y) << "on the floor";

  table.cellValues[0][0] = -3.4e38f;
  table.cellValues[3][2] = 3.4e38f;
  // Infinities are held to the axis end on their side, which keeps their points inside the window
  // as checked below.
  table.cellValues[2][0] = INFINITY;
  table.cellValues[2][1] = -INFINITY;
  p = Projection();
  EXPECT_LE(p.Axis().low, -3.4e38);
  EXPECT_GE(p.Axis().high, 3.4e38);
  EXPECT_FLOAT_EQ(p.Vertex(2, 0).y, p.Project(2, 0, p.Axis().high).y) << "at the top of the axis";
  EXPECT_FLOAT_EQ(p.Vertex(2, 1).y, p.Project(2, 1, p.Axis().low).y) << "on the floor";
  PaintIt();
  EXPECT_EQ(canvas.Of(DrawCall::Polygon).size(), 6u);
  for (const DrawCall& call : canvas.Of(DrawCall::Polygon))
    for (const Point& point : call.points) {
      EXPECT_GE(point.x, 0);
      EXPECT_LE(point.x, 800);
      EXPECT_GE(point.y, 0);
      EXPECT_LE(point.y, 600);
    }
}

TEST_F(SurfaceViewTest, LabelsFromAZeroedImageAndNoLabelsAtAll) {
  FillWith(Slope);
  table.codec.ColumnLabel = ZeroPressure;
  table.codec.RowLabel = ZeroSpeed;
  PaintIt();
  // With the flag false the unit is In/Hg, and the same text serves every column.
  EXPECT_NE(canvas.FindText("29.54 In/Hg"), nullptr);
  EXPECT_NE(canvas.FindText("500"), nullptr);
  // Without label functions the row and column texts are left out, but the surface still has its 3
  // x 2 quadrilaterals.
  table.codec.ColumnLabel = nullptr;
  table.codec.RowLabel = nullptr;
  PaintIt();
  EXPECT_EQ(canvas.Of(DrawCall::Polygon).size(), 6u);
  EXPECT_EQ(canvas.FindText("500"), nullptr);
}

TEST_F(SurfaceViewTest, AClickFindsTheNearestCellOfTheSurfaceInFront) {
  Resize(5, 4);
  FillWith(Slope);
  SurfaceProjection p = Projection();
  // Start at no valid cell, so a hit has to write both.
  int32_t c = -1, r = -1;
  for (auto [column, row] : {std::pair{0, 0}, {2, 1}, {4, 3}, {3, 0}}) {
    Point at = At(p.Vertex(column, row));
    // A pointer a pixel or two off still finds the cell.
    for (auto [dx, dy] : {std::pair{0, 0}, {2, -1}, {-1, 2}}) {
      ASSERT_TRUE(p.HitTest(at.x + dx, at.y + dy, c, r));
      EXPECT_EQ(c, column);
      EXPECT_EQ(r, row);
    }
  }
  EXPECT_FALSE(p.HitTest(2, 2, c, r)) << "far from the surface";
  // The last hit was column 3, so a 0 here shows that a miss resets the column instead of keeping
  // the old one.
  EXPECT_EQ(c, 0);
  // The point inside the quadrilateral drawn last picks one of its corners.
  Turn(20, 15);
  table.cellValues[0][2] = 200;  // a spike in front
  p = Projection();
  PaintIt();
  // No other quadrilateral is painted over the last one, so a click at its middle belongs to it.
  const std::vector<Point>& last = canvas.calls[Polygons().back()].points;
  int x = (last[0].x + last[1].x + last[2].x + last[3].x) / 4;
  int y = (last[0].y + last[1].y + last[2].y + last[3].y) / 4;
  ASSERT_TRUE(p.HitTest(x, y, c, r));
  bool corner = false;
  // Compares pixels, because the recording holds points and not cell numbers.
  for (const Point& point : last) corner |= point == At(p.Vertex(c, r));
  EXPECT_TRUE(corner);
  // A table of one column has no area: only a point near a cell picks it.
  Resize(1, 4);
  p = Projection();
  Point at = At(p.Vertex(0, 2));
  // Five pixels away is still near enough to pick the cell; 30 each way, about 42 pixels, is not.
  ASSERT_TRUE(p.HitTest(at.x + 5, at.y, c, r));
  EXPECT_EQ(r, 2);
  EXPECT_FALSE(p.HitTest(at.x + 30, at.y + 30, c, r));
}

TEST_F(SurfaceViewTest, ASecondTableIsDrawnAsAWireSurfaceOverTheFirst) {
  FillWith(Slope);  // 0 to 40
  HexTable other;
  other.SetCodec(table.codec);
  other.SetSource(0, 4, 3);
  // The second table runs from 50 to 90, so both together span 0 to 90 and the axis ends at 100
  // instead of 40.
  for (int32_t c = 0; c < 4; ++c)
    for (int32_t r = 0; r < 3; ++r) other.cellValues[c][r] = table.cellValues[c][r] + 50;
  PaintIt(&other);
  // Needs the second table as well, or the points would be placed on the shorter axis and match no
  // wire.
  SurfaceProjection p = Projection(&other);
  EXPECT_EQ(p.Axis().high, 100) << "the axis covers both tables";
  EXPECT_NE(canvas.FindText("100"), nullptr);
  std::vector<int> polygons = Polygons();
  std::vector<int> wires;
  for (size_t i = 0; i < canvas.calls.size(); ++i)
    if (canvas.calls[i].kind == DrawCall::Polyline && canvas.calls[i].colour == kWireColour)
      wires.push_back(static_cast<int>(i));
  ASSERT_EQ(wires.size(), 4u + 3u) << "a line along every column and every row";
  EXPECT_GT(wires.front(), polygons.back()) << "over the surface";
  // The first lines run down the columns, through each row at the other's values.
  for (int32_t c = 0; c < 4; ++c) {
    const std::vector<Point>& line = canvas.calls[wires[c]].points;
    ASSERT_EQ(line.size(), 3u);
    for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(line[r], At(p.Project(c, r, other.cellValues[c][r])));
    // Above the edited surface.
    EXPECT_LT(line[1].y, At(p.Vertex(c, 1)).y);
  }
  // A smaller second table: only the cells both have.
  other.SetSource(0, 2, 2);
  PaintIt(&other);
  size_t count = 0;
  for (const DrawCall& call : canvas.Of(DrawCall::Polyline))
    if (call.colour == kWireColour) {
      ++count;
      EXPECT_EQ(call.points.size(), 2u);
    }
  // Two columns and two rows in common give four lines of two points each.
  EXPECT_EQ(count, 4u);
}

}  // namespace
}  // namespace korvanel
