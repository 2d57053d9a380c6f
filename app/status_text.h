// The texts of the desktop's status bar: the cell under the mouse (its axis
// labels, its value, the value a save would leave, where its bytes lie) and
// the selection's count, minimum, maximum and mean.
#pragma once

#include <cstdint>

#include "table/hex_table.h"

namespace korvanel {

constexpr int kStatusCapacity = 256;

// The value a save would leave in cell (c, r): the table encoded into the
// image and the cell decoded again, as Save does, with the image and the table
// left exactly as they were. A table without an encoder keeps its value.
float ValueAfterSaving(const HexTable& table, int32_t column, int32_t row);

// The image address of cell (c, r)'s byte: the map's first byte plus
// row x columns + column. A fuel map keeps one multiplier byte per column
// after its last row: `multiplier` is its address, or -1 for other maps. A
// fuel map's bytes are given where its decoder reads them (DecodedFuelLayout).
int64_t CellAddress(const HexTable& table, int32_t column, int32_t row, int64_t& multiplier);

// "1600 rpm, 40 psi: 234.25, saved as 232.75; byte 0x6105, multiplier 0x6145".
// Empty for a cell outside the used area.
void FormatCellStatus(const HexTable& table, int32_t column, int32_t row, char* out,
                      int capacity);

// "12 selected: min 10.00, max 45.25, mean 22.31"; empty with nothing selected.
// Only cells of the used area count.
void FormatSelectionStatus(const HexTable& table, char* out, int capacity);

}  // namespace korvanel
