// "Interpolate": selected cells take the bilinear blend of their rectangle's corners.
#include "table/interpolate_selection.h"

namespace korvanel {

void InterpolateSelection(HexTable& table) {
  int32_t firstColumn = table.columns, lastColumn = -1;
  int32_t firstRow = table.rows, lastRow = -1;
  for (int32_t c = 0; c < table.columns; ++c) {
    for (int32_t r = 0; r < table.rows; ++r) {
      if (!table.selected[c][r]) continue;
      if (c < firstColumn) firstColumn = c;
      if (c > lastColumn) lastColumn = c;
      if (r < firstRow) firstRow = r;
      if (r > lastRow) lastRow = r;
    }
  }
  if (lastColumn < 0) return;  // nothing selected
  int32_t columnSpan = lastColumn - firstColumn, rowSpan = lastRow - firstRow;
  if (columnSpan == 0 && rowSpan == 0) return;  // one cell: nothing to blend
  double topLeft = table.cellValues[firstColumn][firstRow];
  double topRight = table.cellValues[lastColumn][firstRow];
  double bottomLeft = table.cellValues[firstColumn][lastRow];
  double bottomRight = table.cellValues[lastColumn][lastRow];
  for (int32_t c = firstColumn; c <= lastColumn; ++c) {
    // Along a single column or row the blend is linear between its two ends.
    double u = columnSpan ? static_cast<double>(c - firstColumn) / columnSpan : 0.0;
    for (int32_t r = firstRow; r <= lastRow; ++r) {
      bool corner = (c == firstColumn || c == lastColumn) && (r == firstRow || r == lastRow);
      if (corner || !table.selected[c][r]) continue;
      double w = rowSpan ? static_cast<double>(r - firstRow) / rowSpan : 0.0;
      double top = topLeft + (topRight - topLeft) * u;
      double bottom = bottomLeft + (bottomRight - bottomLeft) * u;
      table.cellValues[c][r] = static_cast<float>(top + (bottom - top) * w);
    }
  }
  table.Invalidate(true);
}

}  // namespace korvanel
