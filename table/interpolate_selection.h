// "Interpolate": smooths the selected cells of a table between the corners of
// the rectangle they span.
#pragma once

#include "table/hex_table.h"

namespace korvanel {

// When the selected cells span at least two columns or two rows, each selected
// cell of their bounding rectangle takes the bilinear interpolation of the
// rectangle's four corner values (linear along a single row or column); the
// corners and unselected cells keep theirs, and the table repaints with erase.
// Otherwise nothing changes.
void InterpolateSelection(HexTable& table);

}  // namespace korvanel
