// The cell cursor: keyboard selection and keeping the cursor in view.
#include "table/cell_cursor.h"

#include "table/table_paint.h"
#include "table/table_window.h"

namespace korvanel {

namespace {

// Turns cursor keys and Shift+clicks into a rectangular selection whose opposite corners, cursor
// and anchor, are kept in table.cursor. Both entry points replace corners that lie outside the
// used area, move the cursor and let SelectFromAnchor rebuild the selection; the key path then
// scrolls the cell into view. scrollX and scrollY hold the scroll position negated, so cell
// coordinates add them.
bool InUsedArea(const HexTable& table, int32_t column, int32_t row) {
  return column >= 0 && column < table.columns && row >= 0 && row < table.rows;
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}

// Selects exactly the rectangle between the anchor and the cursor.
void SelectFromAnchor(HexTable& table) {
  const CellCursor& at = table.cursor;
  int32_t c1 = at.anchorColumn < at.column ? at.anchorColumn : at.column;
  int32_t c2 = at.anchorColumn < at.column ? at.column : at.anchorColumn;
  int32_t r1 = at.anchorRow < at.row ? at.anchorRow : at.row;
  int32_t r2 = at.anchorRow < at.row ? at.row : at.anchorRow;
  // Clearing first lets the rectangle shrink as well as grow. Anchor (5, 2) with cursor (3, 4)
  // selects columns 3 to 5 and rows 2 to 4, nine cells.
  table.ClearSelection();
  for (int32_t c = c1; c <= c2; ++c)
    for (int32_t r = r1; r <= r2; ++r) table.SetSelected(c, r, true);
}

}  // namespace

bool FirstSelectedCell(const HexTable& table, int32_t& column, int32_t& row) {
  for (int32_t r = 0; r < table.rows; ++r)
    for (int32_t c = 0; c < table.columns; ++c)
      if (table.IsSelected(c, r)) {
        column = c;
        row = r;
        return true;
      }
  // OnCursorKey ignores the result and relies on these zeros to land on cell (0, 0).
  column = row = 0;
  return false;
}

// Stores the cells unchecked and leaves selection and scrolling alone; the used area is tested
// when the cursor is next used.
void PlaceCursor(HexTable& table, int32_t column, int32_t row, int32_t anchorColumn,
                 int32_t anchorRow) {
  table.cursor = CellCursor{column, row, anchorColumn, anchorRow};
}

bool ExtendSelectionTo(HexTable& table, int32_t x, int32_t y) {
  int32_t column, row;
  if (table.viewMode != kGridView || !CellAtClientPoint(table, x, y, column, row)) return false;
  CellCursor& at = table.cursor;
  if (!InUsedArea(table, at.anchorColumn, at.anchorRow)) {
    int32_t first, firstRow;
    // A failed search has set both to 0, so the clicked cell must be put in their place.
    if (!FirstSelectedCell(table, first, firstRow)) {
      first = column;
      firstRow = row;
    }
    at.anchorColumn = first;
    at.anchorRow = firstRow;
  }
  at.column = column;
  at.row = row;
  SelectFromAnchor(table);
  table.Invalidate(false);
  return true;
}

bool OnCursorKey(HexTable& table, int32_t virtualKey, bool shift, bool ctrl) {
  // The six key codes are contiguous, 0x23 to 0x28 with VK_HOME at 0x24, so a range test covers
  // them.
  if (virtualKey < VK_END || virtualKey > VK_DOWN || table.viewMode == k3DView) return false;
  // Past this point columns - 1 and rows - 1 are at least 0, which the clamps below need.
  if (table.columns <= 0 || table.rows <= 0) return true;
  CellCursor& at = table.cursor;
  // Landing takes the place of an arrow's step; Home and End still go where they say.
  bool landed = false;
  if (!InUsedArea(table, at.column, at.row) || !InUsedArea(table, at.anchorColumn, at.anchorRow)) {
    int32_t column, row;
    FirstSelectedCell(table, column, row);
    at = CellCursor{column, row, column, row};
    landed = true;
  }
  // With no cursor and nothing selected, Right only lands on (0, 0), while End in a table of 16
  // columns goes on to column 15.
  if (!landed || virtualKey == VK_HOME || virtualKey == VK_END) {
    switch (virtualKey) {
      case VK_LEFT: --at.column; break;
      case VK_RIGHT: ++at.column; break;
      case VK_UP: --at.row; break;
      case VK_DOWN: ++at.row; break;
      case VK_HOME:
        at.column = 0;
        if (ctrl) at.row = 0;
        break;
      case VK_END:
        at.column = table.columns - 1;
        if (ctrl) at.row = table.rows - 1;
        break;
      default: break;
    }
    // A step may leave the table by one: Left in column 0 gives -1, which becomes 0 again.
    at.column = Clamp(at.column, 0, table.columns - 1);
    at.row = Clamp(at.row, 0, table.rows - 1);
    // Without Shift the anchor follows, so the rectangle is one cell.
    if (!shift) {
      at.anchorColumn = at.column;
      at.anchorRow = at.row;
    }
  }
  SelectFromAnchor(table);
  ScrollIntoView(table, at.column);
  ScrollRowIntoView(table, at.row);
  table.Invalidate(false);
  return true;
}

void ScrollIntoView(HexTable& table, int32_t column) {
  if (table.clientWidth <= 0) return;
  int32_t position = -table.scrollX;
  const int32_t left = kFirstCellX + kCellWidth * column;
  const int32_t right = left + kCellWidth;
  // A column ending at 580 in a window 500 wide moves position 0 to 80. The left edge is tested
  // afterwards, so it wins when the window is too narrow for both.
  if (right - position > table.clientWidth) position = right - table.clientWidth;
  // The row labels stay at the left edge: the column must stand right of them.
  if (left - position < kFirstCellX) position = left - kFirstCellX;
  // The scroll bar's range: the content width the window's size change uses.
  const int32_t content = ContentWidth();
  const int32_t highest = content > table.clientWidth ? content - table.clientWidth : 0;
  position = Clamp(position, 0, highest);
  // No repaint when the column was already in view.
  if (-position == table.scrollX) return;
  table.scrollX = -position;
  table.Invalidate(false);
}

void ScrollRowIntoView(HexTable& table, int32_t row) {
  if (table.clientHeight <= 0) return;
  int32_t position = -table.scrollY;
  const int32_t top = kFirstCellY + kCellHeight * row;
  const int32_t bottom = top + kCellHeight;
  if (bottom - position > table.clientHeight) position = bottom - table.clientHeight;
  // The label rows stay at the top: the row must stand below them.
  if (top - position < kFirstCellY) position = top - kFirstCellY;
  // Limits the position last, so the range wins over showing the whole row.
  position = Clamp(position, 0, HighestRowPosition(table));
  if (-position == table.scrollY) return;
  table.scrollY = -position;
  table.Invalidate(false);
}

CellPlace CellPlaceOf(const HexTable& table, int32_t column, int32_t row) {
  // The result is not clipped: a cell scrolled out of view gets coordinates outside the visible
  // cell area.
  return CellPlace{kFirstCellX + kCellWidth * column + table.scrollX,
                   kFirstCellY + kCellHeight * row + table.scrollY, kCellWidth, kCellHeight};
}

}  // namespace korvanel
