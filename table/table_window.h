// The input side of a table window: sizing and horizontal scrolling, the four
// adjustment keys, and mouse selection. The desktop maps its events onto these.
#pragma once

#include <cstdint>

#include "host/desktop.h"
#include "table/hex_table.h"

namespace korvanel {

// The tables that own a window, in creation order, for finding a window's table.
class TableWindowRegistry {
 public:
  static constexpr int kCapacity = 32;  // only the four tables use it

  // Appends the table; a registration beyond the 32nd is refused (false) and
  // the list stays as it was.
  bool Register(HexTable* table);
  // The first registered table whose window is `window`, or nullptr.
  HexTable* Find(WindowHandle window) const;
  int32_t Count() const { return count; }
  HexTable* At(int32_t index) const;
  void Reset() { count = 0; }

 private:
  HexTable* tables[kCapacity] = {};
  int32_t count = 0;
};

// The one registry of the program.
TableWindowRegistry& TableWindows();

// The horizontal scroll bar as a size change leaves it, in the scroll bar's
// own terms: range 0 to `maximum` (the content width) with a page of `page`
// (the client width). `highestPosition` is the last useful position, where the
// last column's right edge meets the window's: maximum - page, at least 0.
struct HorizontalRange {
  int32_t maximum;
  int32_t page;
  int32_t highestPosition;
};

// A size change of the window: stores the client size (kept within the
// 0..65535 that a window reports), asks "getlofuelx" for the column count n,
// and resets scrollX when the content, (n + 1) x 60 pixels, is narrower than
// the client.
HorizontalRange OnSize(HexTable& table, int32_t width, int32_t height);
// That content width: the row-label column and n data columns, n from
// "getlofuelx" (0 to 32).
int32_t ContentWidth();

// Scroll requests, with the values they have in the desktop's messages.
enum ScrollRequest : int32_t {
  SB_LINELEFT = 0,
  SB_LINERIGHT = 1,
  SB_PAGELEFT = 2,
  SB_PAGERIGHT = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_LEFT = 6,
  SB_RIGHT = 7,
  SB_ENDSCROLL = 8,
};

// A horizontal scroll request: returns the new position and sets scrollX to
// minus it, then repaints without erasing. `thumbPosition` counts from
// `rangeMinimum`. The new position is kept between `rangeMinimum` and
// `highestPosition`, so the grid never drifts from the bar at either end.
int32_t OnHScroll(HexTable& table, int32_t request, int32_t thumbPosition,
                  int32_t currentPosition, int32_t rangeMinimum,
                  int32_t highestPosition = INT32_MAX);

// Vertical scrolling, which the grid adds to the sideways scrolling above: the
// two label rows stay while the rows under them scroll. The range is the label
// rows and the table's rows against the client height: the last useful
// position is 40 + 20 x rows - client height, at least 0.
int32_t HighestRowPosition(const HexTable& table);

// A vertical scroll request (SB_LINELEFT and SB_LINERIGHT stand for up and
// down): a line is one row, a page the rows that fit under the label rows (at
// least one); the thumb as for OnHScroll. The position is kept between 0 and
// `highestPosition`; scrollY becomes minus it and the window repaints without
// erasing. Returns the new position.
int32_t OnVScroll(HexTable& table, int32_t request, int32_t thumbPosition, int32_t currentPosition,
                  int32_t highestPosition);

// The mouse wheel: `delta` in eighths of a degree as the desktop reports it
// (120 a notch; positive turns away from the user, up or left). A notch moves
// the grid by `step` pixels: kWheelRowStep down the rows, kWheelColumnStep
// sideways (Shift held). Returns the new position within 0 and `highest`.
constexpr int32_t kWheelRowStep = 3 * 20;   // three rows a notch
constexpr int32_t kWheelColumnStep = 60;    // one column a notch
int32_t WheelPosition(int32_t current, int32_t delta, int32_t step, int32_t highest);

// Virtual keys, with the desktop's values.
constexpr int32_t VK_PRIOR = 0x21;     // Page Up
constexpr int32_t VK_NEXT = 0x22;      // Page Down
constexpr int32_t VK_ADD = 0x6B;       // numeric keypad +
constexpr int32_t VK_SUBTRACT = 0x6D;  // numeric keypad -

// Keypad + and - add +-0.25 to the selected cells, Page Up and Page Down +-5;
// in every view mode. In the 3D view Home resets the view (VK_HOME below).
// True when the key is one of these.
bool OnKeyDown(HexTable& table, int32_t virtualKey);
// The amount one of those four keys adds; false for any other key.
bool AdjustAmountOf(int32_t virtualKey, float& amount);

// The data cell under a point in window client coordinates, as the grid is
// scrolled now: true and the cell, or false outside every data cell and in
// the graph. In the 3D view, the cell a click there would pick
// (SurfaceProjection::HitTest).
bool CellAtClientPoint(const HexTable& table, int32_t x, int32_t y, int32_t& column, int32_t& row);

// Left-button handling in window client coordinates. In the grid a press
// without Ctrl clears the selection; a press and release at the same point is
// a click, anything else a drag over a rectangle of cells. The 3D view's rules
// are those of OnSurfaceButtonDown and the functions after it; the graph
// takes no mouse input.
void OnButtonDown(HexTable& table, int32_t x, int32_t y, bool ctrlDown);
void OnMouseMove(HexTable& table, int32_t x, int32_t y);
void OnButtonUp(HexTable& table, int32_t x, int32_t y);

// The 3D view's input (table/table_window_surface.cpp).
// Home puts the view back where it opens (OnKeyDown, in the 3D view only).
constexpr int32_t VK_HOME = 0x24;
// Degrees of turn per pixel of a drag, and the pixels a press may move
// before it counts as a turn rather than a click.
constexpr float kDegreesPerPixel = 0.5f;
constexpr int32_t kClickSlop = 3;
// One notch of a mouse wheel, and the zoom factor it gives.
constexpr int32_t kWheelNotch = 120;
constexpr float kZoomPerNotch = 1.15f;

// Turns the 3D view to `yaw` and `pitch` degrees: the yaw taken into -180 to
// 180, the pitch held from a side view to a top view. A value that is no
// finite number leaves that angle as it was. Repaints.
void TurnSurface(HexTable& table, double yaw, double pitch);
// The cell a click at a client point picks in the 3D view, as CellAtClientPoint.
bool SurfaceCellAt(const HexTable& table, int32_t x, int32_t y, int32_t& column, int32_t& row);
// Back to the opening turn and zoom. Repaints.
void ResetSurfaceView(HexTable& table);
// A press starts what becomes a turn once the pointer moves more than
// kClickSlop pixels; while turning, the surface follows the pointer as if
// held: a move right brings its left side to the front, a move down looks
// more from above. A release that did not turn is a click:
// without Ctrl it makes the cell nearest the point the only selected one (or,
// off the surface, clears the selection); with Ctrl it toggles that cell and
// keeps the rest. A turn never changes the selection.
void OnSurfaceButtonDown(HexTable& table, int32_t x, int32_t y, bool ctrlDown);
void OnSurfaceMouseMove(HexTable& table, int32_t x, int32_t y);
void OnSurfaceButtonUp(HexTable& table, int32_t x, int32_t y);
// A wheel turned by `delta` (kWheelNotch a notch, away from the user
// positive): zooms in the 3D view, within kMinZoom and kMaxZoom. Other views
// ignore it. True when it zoomed.
bool OnMouseWheel(HexTable& table, int32_t delta);
// A second press soon after a click at the same place: in the 3D view it
// resets the view; elsewhere it is one more press (OnButtonDown).
void OnButtonDoubleClick(HexTable& table, int32_t x, int32_t y, bool ctrlDown);

}  // namespace korvanel
