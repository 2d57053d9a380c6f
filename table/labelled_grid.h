// A map as text with its labels: the corner and column labels (each with its
// pressure unit) on the first line, then each row's label and one field per
// cell, separated by tabs. Dumps of cells, of raw bytes and of datalog counts
// all write this shape; `cell(column, row, out, capacity)` writes one field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "table/hex_table.h"

namespace korvanel {

template <typename Cell>
std::string LabelledGrid(const HexTable& table, Cell cell) {
  std::string text;
  AxisLabel label;
  const char* corner = table.ColumnLabelText(-1, label);
  text += corner ? corner : "";
  for (int32_t c = 0; c < table.columns; ++c) {
    const char* column = table.ColumnLabelText(c, label);
    text += '\t';
    text += column ? column : "";
    text += label.psi ? " psi" : " In/Hg";
  }
  text += '\n';
  char field[64];
  for (int32_t r = 0; r < table.rows; ++r) {
    const char* row = table.RowLabelText(r, label);
    text += row ? row : "";
    for (int32_t c = 0; c < table.columns; ++c) {
      field[0] = '\0';
      cell(c, r, field, sizeof field);
      text += '\t';
      text += field;
    }
    text += '\n';
  }
  return text;
}

}  // namespace korvanel
