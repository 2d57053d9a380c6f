// Stored steps: quantising changed columns as a save stores them, steps of a
// key press, and the line that tells what was limited or re-stepped.
#include "rom/stored_steps.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "rom/map_codecs.h"

namespace korvanel {

namespace {

// A cell byte holds 255 steps above its lowest value.
constexpr double kByteSteps = 255;
// Fuel steps are quarter units of the column's multiplier.
constexpr double kFuelQuartersPerUnit = 4;

double NearestWhole(double x) { return std::floor(x + 0.5); }

// The value limited to [lowest, highest]; a value that is no number takes the
// lowest, as the encoders store it. Counts what it limits.
float Limit(float value, float lowest, float highest, int32_t& high, int32_t& low) {
  if (value > highest) {
    ++high;
    return highest;
  }
  if (!(value >= lowest)) {
    ++low;
    return lowest;
  }
  return value;
}

void QuantiseIgnitionColumn(float* column, int32_t rows, int32_t& high, int32_t& low) {
  for (int32_t r = 0; r < rows; ++r) {
    float v = Limit(column[r], kIgnitionLowest, kIgnitionHighest, high, low);
    // Quarter degrees: at most 231 above 0 and 24 below, exact in a float.
    column[r] = static_cast<float>(NearestWhole(static_cast<double>(v) / kIgnitionStep) *
                                   kIgnitionStep);
  }
}

// The fuel value of `steps` steps under `multiplier`: at most 255 x 254 / 4,
// exact in a float, so a save's division gives back exactly `steps`.
float FuelValue(double steps, int32_t multiplier) {
  return static_cast<float>(steps * multiplier / kFuelQuartersPerUnit);
}

// Returns the column's multiplier after quantising.
int32_t QuantiseFuelColumn(float* column, int32_t rows, int32_t& high, int32_t& low) {
  float limited[kMaxTableSize] = {};
  float largest = 0;
  for (int32_t r = 0; r < rows; ++r) {
    limited[r] = Limit(column[r], kFuelLowest, kFuelHighest, high, low);
    if (limited[r] > largest) largest = limited[r];
  }
  const int32_t multiplier = FuelColumnMultiplier(limited, rows);
  for (int32_t r = 0; r < rows; ++r) {
    double steps = NearestWhole(static_cast<double>(limited[r]) * kFuelQuartersPerUnit / multiplier);
    column[r] = FuelValue(steps < kByteSteps ? steps : kByteSteps, multiplier);
  }
  // The largest value rounded down to below the range of its multiplier would
  // make a save choose a smaller multiplier, and round every other cell of the
  // column down once more: it takes the step above instead, which the range holds.
  if (rows > 0 && FuelColumnMultiplier(column, rows) != multiplier) {
    double steps = std::ceil(static_cast<double>(largest) * kFuelQuartersPerUnit / multiplier);
    const float top = FuelValue(steps < kByteSteps ? steps : kByteSteps, multiplier);
    for (int32_t r = 0; r < rows; ++r)
      if (limited[r] == largest) column[r] = top;
  }
  return multiplier;
}

bool SameBits(const float* a, const float* b, int32_t count) {
  return std::memcmp(a, b, sizeof(float) * static_cast<size_t>(count)) == 0;
}

void QuantiseColumn(HexTable& table, int number, int32_t c, const float* before,
                    QuantiseReport& report) {
  float* column = table.cellValues[c];
  const int32_t rows = table.rows;
  int32_t& high = report.limitedHigh[number];
  int32_t& low = report.limitedLow[number];
  switch (StoredKindOf(table)) {
    case StoredKind::None:
      return;
    case StoredKind::Ignition:
      QuantiseIgnitionColumn(column, rows, high, low);
      return;
    case StoredKind::Fuel:
      break;
  }
  float acted[kMaxTableSize];  // the column as the action left it
  std::memcpy(acted, column, sizeof(float) * static_cast<size_t>(rows));
  if (!before) {
    QuantiseFuelColumn(column, rows, high, low);
    return;
  }
  // The multiplier the column had: the one a save chooses when the column
  // already stands on its steps (an earlier edit quantised it); otherwise the
  // column is still as it was read, and its multiplier is the image's byte.
  float settled[kMaxTableSize];
  std::memcpy(settled, before, sizeof(float) * static_cast<size_t>(rows));
  int32_t ignoredHigh = 0, ignoredLow = 0;
  const int32_t rule = QuantiseFuelColumn(settled, rows, ignoredHigh, ignoredLow);
  const int32_t oldMultiplier =
      SameBits(settled, before, rows) ? rule : StoredFuelMultiplier(table, c);
  const int32_t multiplier = QuantiseFuelColumn(column, rows, high, low);
  int32_t moved = 0;
  for (int32_t r = 0; r < rows; ++r)
    if (SameBits(&acted[r], &before[r], 1) && !SameBits(&column[r], &before[r], 1)) ++moved;
  if (multiplier == oldMultiplier && moved == 0) return;
  if (report.multiplierColumns++ > 0) return;  // the first one is told in full
  report.multiplierTable = number;
  report.multiplierColumn = c;
  report.oldMultiplier = oldMultiplier;
  report.newMultiplier = multiplier;
  report.otherCellsMoved = moved;
}

void Append(char* out, int capacity, int& used, const char* text) {
  if (used >= capacity - 1) return;
  int n = std::snprintf(out + used, static_cast<size_t>(capacity - used), "%s%s",
                        used > 0 ? "; " : "", text);
  if (n > 0) used += n;
  if (used > capacity - 1) used = capacity - 1;
}

// "2 values in Ign Lo set to 57.75, the largest it stores".
void LimitLine(char* line, size_t size, int32_t count, const char* table, float limit,
               const char* which) {
  std::snprintf(line, size, "%d %s in %s set to %.2f, the %s it stores", count,
                count == 1 ? "value" : "values", table, static_cast<double>(limit), which);
}

}  // namespace

StoredKind StoredKindOf(const HexTable& table) {
  const auto encode = table.codec.EncodeTable;
  if (encode == nullptr) return StoredKind::None;
  if (encode == LowFuelEncode || encode == HighFuelEncode) return StoredKind::Fuel;
  if (encode == LowIgnitionEncode || encode == HighIgnitionEncode) return StoredKind::Ignition;
  return StoredKind::None;
}

float StoredStepOf(const HexTable& table, int32_t column) {
  if (column < 0 || column >= kMaxTableSize) return 0;
  switch (StoredKindOf(table)) {
    case StoredKind::Ignition:
      return kIgnitionStep;
    case StoredKind::Fuel:
      return static_cast<float>(FuelColumnMultiplier(table.cellValues[column], table.rows) /
                                kFuelQuartersPerUnit);
    case StoredKind::None:
      break;
  }
  return 0;
}

void StepSelected(HexTable& table, float amount) {
  if (StoredKindOf(table) == StoredKind::None || !table.codec.AddToCell) {
    table.AddToSelected(amount);
    return;
  }
  // Every column's step as the press finds it, before any cell of it moves.
  float moves[kMaxTableSize];
  for (int32_t c = 0; c < table.columns; ++c) {
    const double step = StoredStepOf(table, c);
    double steps = NearestWhole(std::fabs(static_cast<double>(amount)) / step);
    if (steps < 1) steps = 1;
    moves[c] = static_cast<float>(std::copysign(steps * step, static_cast<double>(amount)));
  }
  for (int32_t c = 0; c < table.columns; ++c)
    for (int32_t r = 0; r < table.rows; ++r)
      if (table.selected[c][r])
        table.codec.AddToCell(&table.cellValues[c][r], table.columns, table.rows, c, r, moves[c]);
  table.Invalidate(true);
}

bool QuantiseReport::Empty() const {
  for (int n = 0; n < kTableCount; ++n)
    if (limitedHigh[n] > 0 || limitedLow[n] > 0) return false;
  return multiplierColumns == 0;
}

void QuantiseChangedColumns(HexTable& table, int number,
                            const float (&before)[kMaxTableSize][kMaxTableSize],
                            QuantiseReport& report) {
  if (number < 0 || number >= kTableCount || StoredKindOf(table) == StoredKind::None) return;
  for (int32_t c = 0; c < table.columns; ++c)
    if (!SameBits(table.cellValues[c], before[c], table.rows))
      QuantiseColumn(table, number, c, before[c], report);
}

void QuantiseTable(HexTable& table, int number, QuantiseReport& report) {
  if (number < 0 || number >= kTableCount) return;
  for (int32_t c = 0; c < table.columns; ++c) QuantiseColumn(table, number, c, nullptr, report);
}

void FormatQuantiseReport(const QuantiseReport& report, char* out, int capacity) {
  if (capacity <= 0) return;
  out[0] = '\0';
  int used = 0;
  char line[256];
  for (int n = 0; n < kTableCount; ++n) {
    const HexTable& table = TheTables().tables[n];
    const bool fuel = StoredKindOf(table) == StoredKind::Fuel;
    if (report.limitedHigh[n] > 0) {
      LimitLine(line, sizeof line, report.limitedHigh[n], TableNameOf(n),
                fuel ? kFuelHighest : kIgnitionHighest, "largest");
      Append(out, capacity, used, line);
    }
    if (report.limitedLow[n] > 0) {
      LimitLine(line, sizeof line, report.limitedLow[n], TableNameOf(n),
                fuel ? kFuelLowest : kIgnitionLowest, "smallest");
      Append(out, capacity, used, line);
    }
  }
  if (report.multiplierColumns == 0) return;
  const HexTable* table = TableByNumber(report.multiplierTable);
  if (!table) return;
  char label[64] = "";
  AxisLabel text;
  if (const char* shown = table->ColumnLabelText(report.multiplierColumn, text)) {
    // A pressure label says whether it is in psi.
    std::snprintf(label, sizeof label, " %s%s", shown, text.psi ? " psi" : " In/Hg");
  } else {
    std::snprintf(label, sizeof label, " %d", report.multiplierColumn + 1);
  }
  int n = std::snprintf(line, sizeof line, "%s, column%s:", TableNameOf(report.multiplierTable),
                        label);
  if (n > 0 && report.oldMultiplier != report.newMultiplier && n < static_cast<int>(sizeof line))
    n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n),
                       " multiplier %d \xE2\x86\x92 %d,", report.oldMultiplier,
                       report.newMultiplier);
  if (n > 0 && report.otherCellsMoved > 0 && n < static_cast<int>(sizeof line))
    n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n),
                       " %d other %s now in steps of %.2f,", report.otherCellsMoved,
                       report.otherCellsMoved == 1 ? "cell" : "cells",
                       report.newMultiplier / kFuelQuartersPerUnit);
  if (n > 0 && n <= static_cast<int>(sizeof line)) line[n - 1] = '\0';  // the last ","
  Append(out, capacity, used, line);
  if (report.multiplierColumns > 1) {
    std::snprintf(line, sizeof line, "%d more %s a new multiplier", report.multiplierColumns - 1,
                  report.multiplierColumns == 2 ? "column has" : "columns have");
    Append(out, capacity, used, line);
  }
}

}  // namespace korvanel
