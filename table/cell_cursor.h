// The keyboard's cell cursor: arrows move a one-cell selection, Shift+arrows
// extend a rectangle from the anchor, Home and End go to the row's ends, and
// the grid scrolls both ways to keep the cursor in view.
#pragma once

#include <cstdint>

#include "table/hex_table.h"
#include "table/table_window.h"

namespace korvanel {

// Virtual keys of the cursor, with the desktop's values (VK_HOME, 0x24, is
// the table window's).
constexpr int32_t VK_END = 0x23;
constexpr int32_t VK_LEFT = 0x25;
constexpr int32_t VK_UP = 0x26;
constexpr int32_t VK_RIGHT = 0x27;
constexpr int32_t VK_DOWN = 0x28;

// A cursor key on the table in the grid or the 2D view: true when the key is
// one of the six (even when the table has no cells); in the 3D view, where
// Home turns the view back, false. A cursor outside the used area (none yet, or the
// table shrank) first lands on the first selected cell, or cell (0, 0), and
// selects it; an arrow goes no further that time, Home and End do. Ctrl+Home
// and Ctrl+End go to the first and the last cell.
bool OnCursorKey(HexTable& table, int32_t virtualKey, bool shift, bool ctrl);

// The mouse puts the cursor where a click or a drag ended, and the anchor
// where the drag began.
void PlaceCursor(HexTable& table, int32_t column, int32_t row, int32_t anchorColumn,
                 int32_t anchorRow);

// Shift+click: the selection becomes the rectangle from the cursor's anchor
// (or, without a cursor in the used area, from the first selected cell, else
// the clicked one) to the clicked cell, where the cursor goes. Grid view only;
// false, with nothing changed, for a point on no data cell.
bool ExtendSelectionTo(HexTable& table, int32_t x, int32_t y);

// The first selected cell in reading order (top row first, then leftmost).
bool FirstSelectedCell(const HexTable& table, int32_t& column, int32_t& row);

// Scrolls the grid sideways, as little as it takes, so that the cell's column
// is wholly in view (the row labels too when it is the first column), within
// the scroll bar's range (see ContentWidth); then repaints. Nothing while the
// window's size is not known.
void ScrollIntoView(HexTable& table, int32_t column);

// The same up and down: the row wholly in view under the label rows, within
// HighestRowPosition.
void ScrollRowIntoView(HexTable& table, int32_t row);

// Where a cell stands in the window's client area.
struct CellPlace {
  int32_t x, y, width, height;
};
CellPlace CellPlaceOf(const HexTable& table, int32_t column, int32_t row);

}  // namespace korvanel
