// Tests of the table window's input in the 3D view: turning, zooming, resetting, picking cells, keys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/headless_desktop.h"
#include "table/surface_view.h"
#include "table/table_paint.h"
#include "table/table_window.h"
#include "tests/views/recording_canvas.h"

namespace korvanel {
namespace {

// Sends mouse, wheel and key events straight to the table window's handlers and checks the angles,
// zoom, selection and cell values they leave in the table. To aim at a cell, PointOf projects it
// with the current view; Click and Drag then send a press, any moves and the release in that
// order. A press that stays within kClickSlop picks a cell, while a longer one turns the view.
// Each event builds on the state left by the one before.
void Add(float* cell, int32_t, int32_t, int32_t, int32_t, float amount) { *cell += amount; }
double KeepValue(Session*, int32_t, int32_t, int32_t, int32_t, float raw) { return raw; }

class SurfaceWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallDesktop(&desktop);
    table.Clear();
    table.window = static_cast<WindowHandle>(9);
    // The label functions may be null here; Add is what the keys use to change a cell.
    table.SetCodec(TableCodec{nullptr, nullptr, KeepValue, Add, nullptr, nullptr});
    table.SetSource(0, 4, 3);
    for (int32_t c = 0; c < 4; ++c)
      for (int32_t r = 0; r < 3; ++r) table.cellValues[c][r] = static_cast<float>(10 * c + r);
    table.viewMode = k3DView;
    table.SetClientSize(800, 600);
  }
  void TearDown() override { InstallDesktop(nullptr); }

  // Valid only for the view and values of this moment: call it again after a turn, a zoom or a
  // changed cell.
  Point PointOf(int32_t column, int32_t row) const {
    SurfaceProjection p;
    p.Setup(table, table.surface, table.clientWidth, table.clientHeight);
    const ScreenPoint& v = p.Vertex(column, row);
    return Point{static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y))};
  }
  void Click(Point at, bool ctrl = false) {
    OnButtonDown(table, at.x, at.y, ctrl);
    OnButtonUp(table, at.x, at.y);
  }
  void Drag(int x, int y, int dx, int dy) {
    OnButtonDown(table, x, y, false);
    // Two moves, half way and then all the way, so a turn that counted the first part twice would
    // show.
    OnMouseMove(table, x + dx / 2, y + dy / 2);
    OnMouseMove(table, x + dx, y + dy);
    OnButtonUp(table, x + dx, y + dy);
  }
  // The selection of the 4 x 3 table as rows of '#' and '.'.
  std::string Selection() const {
    std::string text;
    for (int32_t r = 0; r < 3; ++r) {
      if (r) text += '/';
      for (int32_t c = 0; c < 4; ++c) text += table.IsSelected(c, r) ? '#' : '.';
    }
    return text;
  }

  HeadlessDesktop desktop;
  HexTable table;
};

TEST_F(SurfaceWindowTest, ADragTurnsTheViewAndLeavesTheSelection) {
  table.SetSelected(1, 1, true);
  int invalidations = desktop.invalidations;
  Drag(400, 300, 40, 20);
  // Half a degree per pixel: 40 pixels across turn 20 degrees, and 20 down tilt 10.
  EXPECT_FLOAT_EQ(table.surface.yaw, kDefaultYaw + 20) << "the near side follows the pointer";
  EXPECT_FLOAT_EQ(table.surface.pitch, kDefaultPitch + 10) << "down looks more from above";
  EXPECT_GT(desktop.invalidations, invalidations);
  EXPECT_EQ(Selection(), "..../.#../....");
  EXPECT_EQ(table.surface.pressX, -1) << "the release ends the turn";
  // The pitch stops at a top view and at a side view; the yaw goes round.
  Drag(400, 300, 0, 1000);
  // The drag asks for 500 degrees more and stops at the limit.
  EXPECT_FLOAT_EQ(table.surface.pitch, kTopPitch);
  Drag(400, 300, 0, -5000);
  EXPECT_FLOAT_EQ(table.surface.pitch, kSidePitch);
  // 720 pixels are 360 degrees, so the yaw must come back to where it was, within float rounding.
  Drag(10, 300, 720, 0);  // a whole turn
  EXPECT_GE(table.surface.yaw, -180.0f);
  EXPECT_LE(table.surface.yaw, 180.0f);
  EXPECT_NEAR(table.surface.yaw, kDefaultYaw + 20, 1e-3);
}

TEST_F(SurfaceWindowTest, APressThatBarelyMovesIsAClickAndMovesWithoutAPressDoNothing) {
  // With no press to measure from, the jump between these two moves must not turn the view.
  OnMouseMove(table, 100, 100);
  OnMouseMove(table, 300, 300);
  EXPECT_FLOAT_EQ(table.surface.yaw, kDefaultYaw);
  Point at = PointOf(2, 1);
  OnButtonDown(table, at.x, at.y, false);
  // Exactly kClickSlop each way still counts as a click.
  OnMouseMove(table, at.x + kClickSlop, at.y - kClickSlop);
  OnButtonUp(table, at.x + kClickSlop, at.y - kClickSlop);
  EXPECT_FLOAT_EQ(table.surface.yaw, kDefaultYaw);
  EXPECT_EQ(Selection(), "..../..#./....");
  OnButtonUp(table, at.x, at.y);  // a release without its press changes nothing
  EXPECT_EQ(Selection(), "..../..#./....");
}

TEST_F(SurfaceWindowTest, ClicksSelectTheNearestCellAndCtrlClicksToggleIt) {
  table.SetSelected(3, 2, true);
  Click(PointOf(2, 1));
  EXPECT_EQ(Selection(), "..../..#./....") << "a plain click selects that cell only";
  Click(PointOf(0, 0), true);
  EXPECT_EQ(Selection(), "#.../..#./....");
  Click(PointOf(2, 1), true);
  EXPECT_EQ(Selection(), "#.../..../....");
  Click(Point{3, 3}, true);
  EXPECT_EQ(Selection(), "#.../..../....") << "a Ctrl+click off the surface keeps all";
  Click(Point{3, 3});
  EXPECT_EQ(Selection(), "..../..../....") << "a plain click off the surface clears";
  // The cell a click would pick is the one under the pointer, for the status line.
  int32_t column = -1, row = -1;
  Point at = PointOf(3, 1);
  EXPECT_TRUE(CellAtClientPoint(table, at.x + 1, at.y, column, row));
  EXPECT_EQ(column, 3);
  EXPECT_EQ(row, 1);
  EXPECT_FALSE(CellAtClientPoint(table, 3, 3, column, row));
  // Other views never see the 3D view's rules, nor it theirs.
  table.viewMode = kGraphView;
  Click(PointOf(1, 1));
  EXPECT_EQ(Selection(), "..../..../....");
}

TEST_F(SurfaceWindowTest, TheWheelZoomsWithinItsLimits) {
  EXPECT_TRUE(OnMouseWheel(table, kWheelNotch));
  EXPECT_FLOAT_EQ(table.surface.zoom, kZoomPerNotch);
  // One notch in and two out leave one notch out in all, hence 1 / kZoomPerNotch.
  EXPECT_TRUE(OnMouseWheel(table, -2 * kWheelNotch));
  EXPECT_NEAR(table.surface.zoom, 1 / kZoomPerNotch, 1e-5);
  // A zoom shows the surface larger about the window's centre.
  Point before = PointOf(0, 0);
  OnMouseWheel(table, 3 * kWheelNotch);
  Point after = PointOf(0, 0);
  // Compares the distances from (400, 300), the middle of the 800 x 600 window.
  EXPECT_GT(std::abs(after.x - 400) + std::abs(after.y - 300), std::abs(before.x - 400) + std::abs(before.y - 300));
  for (int i = 0; i < 100; ++i) OnMouseWheel(table, kWheelNotch);
  EXPECT_FLOAT_EQ(table.surface.zoom, kMaxZoom);
  // A single huge turn of the wheel has to land on the limit and not shrink the zoom to nothing.
  OnMouseWheel(table, -1000000);
  EXPECT_FLOAT_EQ(table.surface.zoom, kMinZoom);
  EXPECT_FALSE(OnMouseWheel(table, 0));
  table.viewMode = kGridView;
  // False leaves the wheel unhandled, as outside the 3D view there is nothing to zoom.
  EXPECT_FALSE(OnMouseWheel(table, kWheelNotch));
  EXPECT_FLOAT_EQ(table.surface.zoom, kMinZoom);
}

TEST_F(SurfaceWindowTest, HomeAndADoubleClickResetTheView) {
  Drag(400, 300, 80, 30);
  OnMouseWheel(table, kWheelNotch);
  EXPECT_TRUE(OnKeyDown(table, VK_HOME));
  EXPECT_FLOAT_EQ(table.surface.yaw, kDefaultYaw);
  EXPECT_FLOAT_EQ(table.surface.pitch, kDefaultPitch);
  EXPECT_FLOAT_EQ(table.surface.zoom, 1);

  Drag(400, 300, 80, 30);
  // Taken after the drag, which moved the cells on the screen.
  Point at = PointOf(1, 2);
  Click(at);
  // Windows sends a double click in place of the second press, so the order is press, release,
  // double click, release. The last release has no press to complete and must not pick again.
  OnButtonDoubleClick(table, at.x, at.y, false);
  OnButtonUp(table, at.x, at.y);
  EXPECT_FLOAT_EQ(table.surface.yaw, kDefaultYaw);
  EXPECT_FLOAT_EQ(table.surface.pitch, kDefaultPitch);
  EXPECT_EQ(Selection(), "..../..../.#..") << "the first click picked, the second only reset";

  // In the grid Home is no key of the table's, and a double click is a press.
  table.viewMode = kGridView;
  // An angle other than the default, so that an unwanted reset would be seen.
  table.surface.yaw = 10;
  EXPECT_FALSE(OnKeyDown(table, VK_HOME));
  EXPECT_FLOAT_EQ(table.surface.yaw, 10);
  OnButtonDoubleClick(table, 65, 45, false);
  // The double click started an ordinary grid drag at its own point.
  EXPECT_EQ(table.dragStartX, 65);
  OnButtonUp(table, 65, 45);
  EXPECT_TRUE(table.IsSelected(0, 0));
}

TEST_F(SurfaceWindowTest, KeysChangeTheSelectedCellsAndTheSurfaceFollows) {
  table.SetSelected(1, 1, true);
  Point before = PointOf(1, 1);
  int invalidations = desktop.invalidations;
  EXPECT_TRUE(OnKeyDown(table, VK_PRIOR));
  // Page Up adds 5 to the cell's 11.
  EXPECT_FLOAT_EQ(table.cellValues[1][1], 16);
  EXPECT_GT(desktop.invalidations, invalidations);
  // The next paint draws the cell's mark higher up, where its new value is.
  RecordingCanvas canvas;
  PaintSurface(table, canvas);
  Point after = PointOf(1, 1);
  // The values still span 0 to 32, so the axis stays and only this vertex rises.
  EXPECT_LT(after.y, before.y);
  bool marked = false;
  for (const DrawCall& call : canvas.Of(DrawCall::Rectangle))
    marked |= call.colour == kSurfaceSelectedColour && (call.rect.left + call.rect.right - 1) / 2 == after.x &&
              (call.rect.top + call.rect.bottom - 1) / 2 == after.y;
  EXPECT_TRUE(marked);
  EXPECT_TRUE(OnKeyDown(table, VK_SUBTRACT));
  // The keypad's minus takes off a quarter: 16 - 0.25.
  EXPECT_FLOAT_EQ(table.cellValues[1][1], 15.75f);
}

TEST_F(SurfaceWindowTest, TurnWrapsTheYawHoldsThePitchAndIgnoresWhatIsNoNumber) {
  struct Case {
    double yaw, pitch;
    float wantYaw, wantPitch;
  };
  // TurnSurface takes the new angles, not amounts to add. The yaw wraps by whole turns, -400.5 +
  // 360 = -40.5 and 190 - 360 = -170, while the pitch is held between 0 and 90.
  const Case cases[] = {
      {-400.5, 95, -40.5f, 90}, {190, -10, -170, 0}, {30, 45, 30, 45}, {720, 0.5, 0, 0.5f},
  };
  for (const Case& c : cases) {
    TurnSurface(table, c.yaw, c.pitch);
    EXPECT_NEAR(table.surface.yaw, c.wantYaw, 1e-4) << c.yaw;
    EXPECT_FLOAT_EQ(table.surface.pitch, c.wantPitch) << c.pitch;
  }
  // Both angles keep the values of the last case; infinity is ignored and not cut to 90.
  TurnSurface(table, NAN, INFINITY);
  EXPECT_FLOAT_EQ(table.surface.yaw, 0);
  EXPECT_FLOAT_EQ(table.surface.pitch, 0.5f);
}

}  // namespace
}  // namespace korvanel
