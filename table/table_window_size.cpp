// The table window's response to a size change: client size and scroll range.
#include <cmath>

#include "script/script_engine.h"
#include "table/table_paint.h"
#include "table/table_window.h"

namespace korvanel {

// The script's column count, truncated toward zero; a table has 0 to 32
// columns, so anything else (a NaN included) is held to that range.
static int32_t ScriptColumnCount() {
  double n = HostCall("getlofuelx");
  if (!(n >= 0)) return 0;
  if (n > kMaxTableSize) return kMaxTableSize;
  return static_cast<int32_t>(n);
}

static int32_t SizeField(int32_t value) {
  if (value < 0) return 0;
  return value > 0xFFFF ? 0xFFFF : value;
}

int32_t ContentWidth() {
  // The row-label column and n data columns.
  return kFirstCellX + ScriptColumnCount() * kCellWidth;
}

HorizontalRange OnSize(HexTable& table, int32_t width, int32_t height) {
  int32_t contentWidth = ContentWidth();
  table.SetClientSize(SizeField(width), SizeField(height));
  if (contentWidth < table.clientWidth) table.scrollX = 0;
  // Rows that all fit need no vertical offset either.
  if (HighestRowPosition(table) == 0) table.scrollY = 0;
  int32_t highest = contentWidth - table.clientWidth;
  return HorizontalRange{contentWidth, table.clientWidth, highest > 0 ? highest : 0};
}

}  // namespace korvanel
