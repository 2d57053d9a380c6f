// The table window's input in the 3D view: turning, zooming, resetting and picking cells.
#include <cmath>

#include "table/surface_view.h"
#include "table/table_window.h"

namespace korvanel {

namespace {

// Client coordinates as a window message carries them, as in the grid.
int32_t Coordinate(int32_t value) {
  if (value < 0) return 0;
  return value > 0xFFFF ? 0xFFFF : value;
}

// The remainder is taken to the nearest whole turn, so 190 degrees becomes -170 and repeated drags
// never let the angle grow.
float WrapYaw(double yaw) {
  double wrapped = std::remainder(yaw, 360.0);  // -180 to 180
  return static_cast<float>(wrapped);
}

// Both limits are tested before the cast, so only a pitch within them is narrowed to float.
float HoldPitch(double pitch) {
  if (pitch < kSidePitch) return kSidePitch;
  return pitch > kTopPitch ? kTopPitch : static_cast<float>(pitch);
}

int32_t Distance(int32_t a, int32_t b) { return a > b ? a - b : b - a; }

}  // namespace

void TurnSurface(HexTable& table, double yaw, double pitch) {
  SurfaceCamera& camera = table.surface;
  // A NaN would pass both tests in HoldPitch and then stay in the camera, since each later turn
  // adds to the stored angle.
  if (std::isfinite(yaw)) camera.yaw = WrapYaw(yaw);
  if (std::isfinite(pitch)) camera.pitch = HoldPitch(pitch);
  table.Invalidate(false);
}

void ResetSurfaceView(HexTable& table) {
  SurfaceCamera& camera = table.surface;
  camera.yaw = kDefaultYaw;
  camera.pitch = kDefaultPitch;
  camera.zoom = 1.0f;
  table.Invalidate(false);
}

void OnSurfaceButtonDown(HexTable& table, int32_t x, int32_t y, bool ctrlDown) {
  SurfaceCamera& camera = table.surface;
  // Coordinate never returns a negative, so a recorded press cannot be mistaken for the -1 that
  // means no press.
  camera.pressX = camera.lastX = Coordinate(x);
  camera.pressY = camera.lastY = Coordinate(y);
  camera.turning = false;
  camera.pressCtrl = ctrlDown;
}

void OnSurfaceMouseMove(HexTable& table, int32_t x, int32_t y) {
  SurfaceCamera& camera = table.surface;
  if (camera.pressX == -1) return;
  int32_t cx = Coordinate(x), cy = Coordinate(y);
  if (!camera.turning) {
    // lastX and lastY stay at the press until the slop is passed, so the first step covers the
    // whole way: a press at 100 and a move to 104 turn 2 degrees at once.
    if (Distance(cx, camera.pressX) <= kClickSlop && Distance(cy, camera.pressY) <= kClickSlop) return;
    camera.turning = true;
  }
  double yaw = camera.yaw + kDegreesPerPixel * static_cast<float>(cx - camera.lastX);
  double pitch = camera.pitch + kDegreesPerPixel * static_cast<float>(cy - camera.lastY);
  // The last point advances even while the pitch is held at a limit, so moving back turns the
  // surface at once.
  camera.lastX = cx;
  camera.lastY = cy;
  TurnSurface(table, yaw, pitch);
}

bool SurfaceCellAt(const HexTable& table, int32_t x, int32_t y, int32_t& column, int32_t& row) {
  column = row = 0;
  // This must come before Coordinate, which would turn a point outside into one on the window's
  // edge.
  if (x < 0 || y < 0) return false;
  SurfaceProjection projection;
  projection.Setup(table, table.surface, table.clientWidth, table.clientHeight);
  return projection.HitTest(Coordinate(x), Coordinate(y), column, row);
}

void OnSurfaceButtonUp(HexTable& table, int32_t x, int32_t y) {
  SurfaceCamera& camera = table.surface;
  if (camera.pressX == -1) return;  // a release without a press of its own
  // The release point counts as a last move, so a release beyond the slop is a turn even if no
  // move came before it.
  OnSurfaceMouseMove(table, x, y);
  bool click = !camera.turning;
  bool ctrl = camera.pressCtrl;
  camera.pressX = camera.pressY = -1;
  camera.turning = false;
  if (!click) return;
  int32_t column, row;
  bool hit = SurfaceCellAt(table, x, y, column, row);
  if (ctrl) {
    if (hit) table.SetSelected(column, row, !table.IsSelected(column, row));
  } else {
    table.ClearSelection();
    if (hit) table.SetSelected(column, row, true);
  }
  table.Invalidate(false);
}

bool OnMouseWheel(HexTable& table, int32_t delta) {
  if (table.viewMode != k3DView || delta == 0) return false;
  SurfaceCamera& camera = table.surface;
  // Part notches scale smoothly: a delta of 60 gives the square root of 1.15, about 1.072.
  double zoom = camera.zoom * std::pow(kZoomPerNotch, static_cast<double>(delta) / kWheelNotch);
  if (!(zoom >= kMinZoom)) zoom = kMinZoom;
  if (zoom > kMaxZoom) zoom = kMaxZoom;
  camera.zoom = static_cast<float>(zoom);
  table.Invalidate(false);
  return true;
}

void OnButtonDoubleClick(HexTable& table, int32_t x, int32_t y, bool ctrlDown) {
  if (table.viewMode != k3DView) {
    OnButtonDown(table, x, y, ctrlDown);
    return;
  }
  // The click before it has picked its cell already; this one only resets.
  table.surface.pressX = table.surface.pressY = -1;
  // With pressX at -1, the moves and the release that follow return early and leave the selection
  // alone.
  ResetSurfaceView(table);
}

}  // namespace korvanel
