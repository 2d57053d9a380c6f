// Cells hold what a save stores: the values of changed columns are put on the
// steps their bytes can hold, within the range a byte holds, and what that
// moved (a limited value, a fuel column's new multiplier) is told in one line.
#pragma once

#include <cstdint>

#include "table/hex_table.h"

namespace korvanel {

// The kind of map a table holds, told by its encoder: only fuel and ignition
// maps have stored steps; any other table keeps its values as they are.
enum class StoredKind { None, Ignition, Fuel };
StoredKind StoredKindOf(const HexTable& table);

// The step cell (column, row) is stored in now: 0.25 for ignition; for fuel the
// multiplier / 4 that a save would choose for the column as it stands; 0 for
// a table without stored steps.
float StoredStepOf(const HexTable& table, int32_t column);

// Every selected cell moves by `amount` in whole stored steps of its column:
// the nearest whole number of steps, and at least one, so that every press
// changes what a save writes. A table without stored steps adds `amount`
// through its codec, as before. Repaints the table.
void StepSelected(HexTable& table, float amount);

// What quantising one step's changes moved, for the line that tells it.
struct QuantiseReport {
  // Values set to the limit, per table number: above the largest a byte
  // holds, and below the smallest (or no number at all).
  int32_t limitedHigh[kTableCount] = {};
  int32_t limitedLow[kTableCount] = {};
  // The first fuel column whose multiplier changed, and how many did.
  int32_t multiplierTable = -1, multiplierColumn = -1;
  int32_t oldMultiplier = 0, newMultiplier = 0;
  int32_t otherCellsMoved = 0;  // cells of that column the action left, moved by the new step
  int32_t multiplierColumns = 0;
  bool Empty() const;
};

// Quantises the columns of `table` (table number `number`) whose values
// differ from `before` (the column-major store as the step began): each value
// is limited to what its byte holds, then goes to the nearest stored step. A
// fuel column takes the multiplier a save would choose, and its largest cell
// is kept inside that multiplier's range, so that a save stores every value
// exactly as it now stands and chooses the same multiplier again.
void QuantiseChangedColumns(HexTable& table, int number,
                            const float (&before)[kMaxTableSize][kMaxTableSize],
                            QuantiseReport& report);

// The whole used area of a table, as if every column had changed.
void QuantiseTable(HexTable& table, int number, QuantiseReport& report);

// "2 values in Ign Lo set to 57.75, the largest it stores" and "Fuel Lo,
// column 2.53 psi: multiplier 5 -> 6, 18 other cells now in steps of 1.50",
// joined by "; ". Empty when nothing moved. The column is named by its label,
// which asks the scripts.
void FormatQuantiseReport(const QuantiseReport& report, char* out, int capacity);

}  // namespace korvanel
