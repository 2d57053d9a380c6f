// The status bar's texts, computed from the table and the image alone.
#include "app/status_text.h"

#include <cstdio>
#include <cstring>

#include "rom/map_codecs.h"
#include "rom/rom_image.h"
#include "rom/session.h"

namespace korvanel {

namespace {

// What a trial encoding overwrote, and the cells encoded; kept static so that
// a status update allocates nothing.
TrialLog trialLog;
float trialCells[kMaxTableSize][kMaxTableSize];

// A label's text, cut to the status line's room; "?" for none.
void CopyLabel(const char* label, char* out, size_t capacity) {
  std::snprintf(out, capacity, "%s", label ? label : "?");
}

}  // namespace

float ValueAfterSaving(const HexTable& table, int32_t column, int32_t row) {
  if (!table.codec.EncodeTable) return table.GetValue(column, row);
  // The encoders ask the scripts where to write and may write anywhere in the
  // area: every byte written is put back.
  RomImage& image = table.session ? table.session->image : Image();
  // Within another trial (none runs one around this) nothing could be put
  // back afterwards: the value is then given as it stands.
  if (!image.BeginTrial(trialLog)) return table.GetValue(column, row);
  std::memcpy(trialCells, table.cellValues, sizeof trialCells);
  table.codec.EncodeTable(table.session, &trialCells[0][0], table.columns, table.rows);
  float raw = table.RawByte(column, row);
  double value = table.codec.DecodeCell
                     ? table.codec.DecodeCell(table.session, column, row, table.columns, table.rows, raw)
                     : raw;
  image.EndTrial();
  return static_cast<float>(value);
}

int64_t CellAddress(const HexTable& table, int32_t column, int32_t row, int64_t& multiplier) {
  // A fuel cell's bytes are where its decoder reads them, by the scripts' sizes.
  FuelLayout fuel;
  if (DecodedFuelLayout(table, fuel)) {
    multiplier = fuel.Multiplier(column);
    return fuel.Cell(column, row);
  }
  multiplier = -1;
  return table.source + int64_t{row} * table.columns + column;
}

void FormatCellStatus(const HexTable& table, int32_t column, int32_t row, char* out,
                      int capacity) {
  if (capacity <= 0) return;
  out[0] = '\0';
  if (column < 0 || row < 0 || column >= table.columns || row >= table.rows) return;
  char rowLabel[64] = "?", columnLabel[64] = "?";
  AxisLabel rowText, columnText;
  if (table.codec.RowLabel) CopyLabel(table.RowLabelText(row, rowText), rowLabel, sizeof rowLabel);
  if (table.codec.ColumnLabel)
    CopyLabel(table.ColumnLabelText(column, columnText), columnLabel, sizeof columnLabel);
  const bool psi = columnText.psi;
  const float value = table.codec.DecodeCell ? table.GetValue(column, row)
                                             : static_cast<float>(table.RawByte(column, row));
  const float saved = ValueAfterSaving(table, column, row);
  int64_t multiplier;
  const int64_t address = CellAddress(table, column, row, multiplier);
  char bytes[64];
  if (multiplier >= 0)
    std::snprintf(bytes, sizeof bytes, "byte 0x%04llX, multiplier 0x%04llX",
                  static_cast<long long>(address), static_cast<long long>(multiplier));
  else
    std::snprintf(bytes, sizeof bytes, "byte 0x%04llX", static_cast<long long>(address));
  // While comparing, the compared image's value of the cell stands beside it.
  char compared[48] = "";
  if (table.compared && column < table.compared->columns && row < table.compared->rows)
    std::snprintf(compared, sizeof compared, " (compared: %2.2f)",
                  static_cast<double>(table.compared->cellValues[column][row]));
  std::snprintf(out, static_cast<size_t>(capacity), "%s rpm, %s %s: %2.2f%s, saved as %2.2f; %s",
                rowLabel, columnLabel, psi ? "psi" : "in/Hg", static_cast<double>(value), compared,
                static_cast<double>(saved), bytes);
}

void FormatSelectionStatus(const HexTable& table, char* out, int capacity) {
  if (capacity <= 0) return;
  out[0] = '\0';
  int32_t count = 0;
  float lowest = 0, highest = 0;
  long double sum = 0;
  for (int32_t c = 0; c < table.columns && c < kMaxTableSize; ++c) {
    for (int32_t r = 0; r < table.rows && r < kMaxTableSize; ++r) {
      if (!table.IsSelected(c, r)) continue;
      const float v = table.cellValues[c][r];
      if (count == 0 || v < lowest) lowest = v;
      if (count == 0 || v > highest) highest = v;
      sum += v;
      ++count;
    }
  }
  if (count == 0) return;
  std::snprintf(out, static_cast<size_t>(capacity), "%d selected: min %2.2f, max %2.2f, mean %2.2f",
                count, static_cast<double>(lowest), static_cast<double>(highest),
                static_cast<double>(sum / count));
}

}  // namespace korvanel
