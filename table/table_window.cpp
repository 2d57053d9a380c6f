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

// Table x of a client x. Never negative, so it cannot be mistaken for the
// "no drag" mark of dragStartX; such points lie left of every cell anyway.
int32_t TableX(const HexTable& table, int32_t x) {
  int64_t tx = int64_t{MessageCoordinate(x)} - table.scrollX;
  if (tx < 0) return 0;
  return tx > INT32_MAX ? INT32_MAX : static_cast<int32_t>(tx);
}

}  // namespace

bool CellAtClientPoint(const HexTable& table, int32_t x, int32_t y, int32_t& column, int32_t& row) {
  column = row = 0;
  if (table.viewMode == k3DView) return SurfaceCellAt(table, x, y, column, row);
  if (table.viewMode != kGridView || x < 0 || y < 0) return false;
  return HitTest(table, TableX(table, x), MessageCoordinate(y), column, row);
}

void OnButtonDown(HexTable& table, int32_t x, int32_t y, bool ctrlDown) {
  if (table.viewMode == k3DView) {
    OnSurfaceButtonDown(table, x, y, ctrlDown);
    return;
  }
  if (table.viewMode != kGridView) return;
  int32_t tx = TableX(table, x), ty = MessageCoordinate(y);
  if (!ctrlDown) table.ClearSelection();
  table.dragStartX = table.dragX = tx;
  table.dragStartY = table.dragY = ty;
  // The press moves the drag corner one pixel right of and below itself.
  OnMouseMove(table, MessageCoordinate(x) + 1, ty + 1);
}

void OnMouseMove(HexTable& table, int32_t x, int32_t y) {
  if (table.viewMode == k3DView) {
    OnSurfaceMouseMove(table, x, y);
    return;
  }
  if (table.viewMode != kGridView || table.dragStartX == -1) return;
  int32_t tx = TableX(table, x), ty = MessageCoordinate(y);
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
  int32_t tx = TableX(table, x), ty = MessageCoordinate(y);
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
