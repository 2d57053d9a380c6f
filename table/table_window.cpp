// The table window's registry, scrolling, keys and mouse selection.
#include "table/table_window.h"

#include "table/cell_cursor.h"
#include "table/table_paint.h"

namespace korvanel {

bool TableWindowRegistry::Register(HexTable* table) {
  if (table == nullptr || count >= kCapacity) return false;
  tables[count++] = table;
  return true;
}

HexTable* TableWindowRegistry::Find(WindowHandle window) const {
  if (window == WindowHandle::None) return nullptr;
  for (int32_t i = 0; i < count; ++i)
    if (tables[i]->window == window) return tables[i];
  return nullptr;
}

HexTable* TableWindowRegistry::At(int32_t index) const {
  return index >= 0 && index < count ? tables[index] : nullptr;
}

TableWindowRegistry& TableWindows() {
  static TableWindowRegistry registry;
  return registry;
}

int32_t OnHScroll(HexTable& table, int32_t request, int32_t thumbPosition,
                  int32_t currentPosition, int32_t rangeMinimum, int32_t highestPosition) {
  // 64 bits, so that a step from either end of the int range cannot overflow.
  int64_t position = currentPosition;
  switch (request) {
    case SB_LINELEFT: position -= 1; break;
    case SB_LINERIGHT: position += 1; break;
    case SB_PAGELEFT: position -= 2; break;
    case SB_PAGERIGHT: position += 2; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // The thumb position travels in 16 signed bits, as the desktop's message has it.
      position = int64_t{rangeMinimum} + static_cast<int16_t>(thumbPosition);
      break;
    case SB_LEFT: position = 0; break;
    default: break;  // SB_RIGHT, SB_ENDSCROLL and anything else keep the position
  }
  // The bar stops at its ends; the grid stops with it instead of running a
  // pixel or two further than the bar shows.
  if (position > highestPosition) position = highestPosition;
  if (position < rangeMinimum) position = rangeMinimum;
  if (position < 0) position = 0;  // a positive scrollX would shift the grid right
  int32_t newPosition = static_cast<int32_t>(position);
  table.scrollX = -newPosition;
  table.Invalidate(false);
  return newPosition;
}

bool AdjustAmountOf(int32_t virtualKey, float& amount) {
  switch (virtualKey) {
    case VK_ADD: amount = 0.25f; return true;
    case VK_SUBTRACT: amount = -0.25f; return true;
    case VK_PRIOR: amount = 5.0f; return true;
    case VK_NEXT: amount = -5.0f; return true;
    default: return false;
  }
}

int32_t HighestRowPosition(const HexTable& table) {
  const int64_t content = int64_t{kFirstCellY} + int64_t{kCellHeight} * table.rows;
  const int64_t highest = content - (table.clientHeight > 0 ? table.clientHeight : 0);
  return highest > 0 ? static_cast<int32_t>(highest) : 0;
}

int32_t OnVScroll(HexTable& table, int32_t request, int32_t thumbPosition, int32_t currentPosition,
                  int32_t highestPosition) {
  const int32_t visibleRows = (table.clientHeight - kFirstCellY) / kCellHeight;
  const int64_t page = int64_t{kCellHeight} * (visibleRows > 1 ? visibleRows : 1);
  int64_t position = currentPosition;
  switch (request) {
    case SB_LINELEFT: position -= kCellHeight; break;
    case SB_LINERIGHT: position += kCellHeight; break;
    case SB_PAGELEFT: position -= page; break;
    case SB_PAGERIGHT: position += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = thumbPosition; break;
    case SB_LEFT: position = 0; break;
    case SB_RIGHT: position = highestPosition; break;
    default: break;
  }
  if (position > highestPosition) position = highestPosition;
  if (position < 0) position = 0;
  const int32_t newPosition = static_cast<int32_t>(position);
  table.scrollY = -newPosition;
  table.Invalidate(false);
  return newPosition;
}

int32_t WheelPosition(int32_t current, int32_t delta, int32_t step, int32_t highest) {
  // 64 bits: a flood of wheel turns cannot overflow on the way.
  int64_t position = int64_t{current} - int64_t{delta} * step / 120;
  if (position > highest) position = highest;
  if (position < 0) position = 0;
  return static_cast<int32_t>(position);
}

bool OnKeyDown(HexTable& table, int32_t virtualKey) {
  if (virtualKey == VK_HOME && table.viewMode == k3DView) {
    ResetSurfaceView(table);
    return true;
  }
  float amount;
  if (!AdjustAmountOf(virtualKey, amount)) return false;
  table.AddToSelected(amount);
  table.Invalidate(false);
  return true;
}

namespace {

// Client coordinates as a window message carries them: 0 to 65535. A pointer
// left or above the window (seen while the button is held) stands at 0.
int32_t MessageCoordinate(int32_t value) {
  if (value < 0) return 0;
  return value > 0xFFFF ? 0xFFFF : value;
}

// Table coordinates of a client point. The row-label column and the label
// rows stay in place while the data scrolls, so a point on them is a point of
// the headers, which no data cell lies under: it keeps its client
// coordinate. Never negative, so it cannot be mistaken for the "no drag" mark
// of dragStartX; such points lie left of every cell anyway.
int32_t TableCoordinate(int32_t client, int32_t scroll, int32_t headerSize) {
  const int32_t c = MessageCoordinate(client);
  if (c < headerSize) return c;
  int64_t t = int64_t{c} - scroll;
  if (t < 0) return 0;
  return t > INT32_MAX ? INT32_MAX : static_cast<int32_t>(t);
}
int32_t TableX(const HexTable& table, int32_t x) {
  return TableCoordinate(x, table.scrollX, kFirstCellX);
}
int32_t TableY(const HexTable& table, int32_t y) {
  return TableCoordinate(y, table.scrollY, kFirstCellY);
}

}  // namespace

bool CellAtClientPoint(const HexTable& table, int32_t x, int32_t y, int32_t& column, int32_t& row) {
  column = row = 0;
  if (table.viewMode == k3DView) return SurfaceCellAt(table, x, y, column, row);
  if (table.viewMode != kGridView || x < 0 || y < 0) return false;
  return HitTest(table, TableX(table, x), TableY(table, y), column, row);
}

void OnButtonDown(HexTable& table, int32_t x, int32_t y, bool ctrlDown) {
  if (table.viewMode == k3DView) {
    OnSurfaceButtonDown(table, x, y, ctrlDown);
    return;
  }
  if (table.viewMode != kGridView) return;
  int32_t tx = TableX(table, x), ty = TableY(table, y);
  if (!ctrlDown) table.ClearSelection();
  table.dragStartX = table.dragX = tx;
  table.dragStartY = table.dragY = ty;
  // The press moves the drag corner one pixel right of and below itself.
  OnMouseMove(table, MessageCoordinate(x) + 1, MessageCoordinate(y) + 1);
}

void OnMouseMove(HexTable& table, int32_t x, int32_t y) {
  if (table.viewMode == k3DView) {
    OnSurfaceMouseMove(table, x, y);
    return;
  }
  if (table.viewMode != kGridView || table.dragStartX == -1) return;
  int32_t tx = TableX(table, x), ty = TableY(table, y);
  // Repaint only when the pointer crosses a line of the cell lattice.
  bool repaint = table.dragX / kCellWidth != tx / kCellWidth ||
                 table.dragY / kCellHeight != ty / kCellHeight;
  table.dragX = tx;
  table.dragY = ty;
  if (repaint) table.Invalidate(false);
}

void OnButtonUp(HexTable& table, int32_t x, int32_t y) {
  if (table.viewMode == k3DView) {
    OnSurfaceButtonUp(table, x, y);
    return;
  }
  if (table.viewMode != kGridView) return;
  int32_t tx = TableX(table, x), ty = TableY(table, y);
  if (tx == table.dragStartX && ty == table.dragStartY) {
    // A click. Outside every data cell it toggles nothing: without Ctrl the
    // press has already cleared the selection, with Ctrl it stays as it was.
    int32_t c, r;
    if (HitTest(table, tx, ty, c, r)) {
      bool wasSelected = table.selected[c][r] != 0;
      table.ClearSelection();
      table.selected[c][r] = wasSelected ? 0 : 1;
      PlaceCursor(table, c, r, c, r);
    }
  } else {
    CellRange range;
    if (DragRectangle(table, range)) {
      for (int32_t r = range.firstRow; r <= range.lastRow; ++r)
        for (int32_t c = range.firstColumn; c <= range.lastColumn; ++c)
          table.selected[c][r] = table.selected[c][r] ? 0 : 1;
      // The keyboard goes on from the corner where the drag ended.
      int32_t startColumn, startRow;
      HitTest(table, table.dragStartX, table.dragStartY, startColumn, startRow);
      int32_t endColumn = startColumn == range.firstColumn ? range.lastColumn : range.firstColumn;
      int32_t endRow = startRow == range.firstRow ? range.lastRow : range.firstRow;
      PlaceCursor(table, endColumn, endRow, startColumn, startRow);
    }
  }
  table.dragStartX = table.dragStartY = table.dragX = table.dragY = -1;
  table.Invalidate(false);
}

}  // namespace korvanel
