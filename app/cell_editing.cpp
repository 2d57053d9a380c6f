// Copy, paste, CSV files and typed values on a table's cells.
#include "app/cell_editing.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/desktop.h"
#include "platform/file_system.h"
#include "rom/undo_history.h"
#include "table/grid_text.h"
#include "table/table_paint.h"

namespace korvanel {

namespace {

void Tell(const std::string& text) { TheDesktop().ShowMessage(text.c_str(), ""); }

// The values of a block read at (column, row); empty fields leave their cells.
void WriteBlock(HexTable& table, const GridBlock& block, int32_t column, int32_t row) {
  for (int32_t c = 0; c < block.columns; ++c)
    for (int32_t r = 0; r < block.rows; ++r)
      if (block.present[c][r]) table.SetValue(column + c, row + r, block.values[c][r]);
}

void SelectRectangle(HexTable& table, int32_t column, int32_t row, int32_t columns,
                     int32_t rows) {
  table.ClearSelection();
  for (int32_t c = column; c < column + columns; ++c)
    for (int32_t r = row; r < row + rows; ++r) table.SetSelected(c, r, true);
}

// Reads the text for a room from (column, row) to the table's far corner and
// writes it as one undo step; says why when it cannot.
bool ApplyGrid(HexTable& table, const char* text, size_t length, int32_t column, int32_t row,
               const char* action, bool selectBlock) {
  GridBlock block;
  GridError error;
  if (!ReadGrid(text, length, table.columns - column, table.rows - row, block, error)) {
    Tell(GridErrorMessage(action, error));
    return false;
  }
  {
    UndoStep step(action, UndoScope::Tables);
    WriteBlock(table, block, column, row);
    if (selectBlock) SelectRectangle(table, column, row, block.columns, block.rows);
  }
  table.Invalidate(true);
  if (block.dropped > 0) {
    char note[160];
    std::snprintf(note, sizeof note, "%s: %lld %s past the table's edge %s left out", action,
                  static_cast<long long>(block.dropped), block.dropped == 1 ? "value" : "values",
                  block.dropped == 1 ? "was" : "were");
    Tell(note);
  }
  return true;
}

}  // namespace

std::string SelectionText(const HexTable& table, bool axes) {
  GridTextRequest request;
  if (!SelectionBounds(table, request.firstColumn, request.firstRow, request.lastColumn,
                       request.lastRow))
    return "";
  request.axes = axes;
  request.selectedOnly = true;
  return WriteGrid(table, request);
}

bool CopySelection(const HexTable& table, bool axes) {
  std::string text = SelectionText(table, axes);
  if (text.empty()) return false;
  TheDesktop().WriteClipboardText(text);
  return true;
}

bool PasteText(HexTable& table, const char* text, size_t length) {
  int32_t column, row, lastColumn, lastRow;
  if (!SelectionBounds(table, column, row, lastColumn, lastRow)) {
    Tell("Paste: select the cell where the block is to start");
    return false;
  }
  return ApplyGrid(table, text, length, column, row, "Paste", true);
}

bool PasteClipboard(HexTable& table) {
  std::string text;
  if (!TheDesktop().ReadClipboardText(text) || text.empty()) {
    Tell("Paste: the clipboard holds no text");
    return false;
  }
  return PasteText(table, text.data(), text.size());
}

bool ExportMap(const HexTable& table, const char* path) {
  GridTextRequest request = WholeTable(table);
  // A table without column labels gets a plain grid: a line and a column of
  // empty labels would not be told from empty cells when it is read back.
  request.axes = table.codec.ColumnLabel != nullptr;
  request.separator = ',';
  request.format = CellFormat::Exact;
  std::string text = WriteGrid(table, request);
  SaveMethod used;
  FileError error;
  if (SaveWholeFile(path, reinterpret_cast<const uint8_t*>(text.data()),
                    static_cast<int32_t>(text.size()), used, error))
    return true;
  Tell(std::string("Export Map: cannot write '") + path + "': " + error.text);
  return false;
}

bool ReadTextFile(const char* path, const char* action, std::string& text) {
  // One byte more than a text may have, to see that a file is longer.
  std::vector<uint8_t> buffer(kMaxGridTextBytes + 1);
  int32_t count = 0;
  bool more = false;
  FileError error;
  if (!ReadWholeFile(path, buffer.data(), static_cast<int32_t>(buffer.size()), count, more,
                     error)) {
    Tell(std::string(action) + ": cannot read '" + path + "': " + error.text);
    return false;
  }
  // A file longer than a text may be arrives one byte too long: the reader
  // refuses it by its size.
  text.assign(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(count));
  return true;
}

bool ImportMap(HexTable& table, const char* path) {
  std::string text;
  if (!ReadTextFile(path, "Import Map", text)) return false;
  return ApplyGrid(table, text.data(), text.size(), 0, 0, "Import Map", false);
}

bool SetSelectedValue(HexTable& table, const char* text, const char** reason) {
  float value = 0;
  const char* why = "";
  bool number = ReadCellNumber(text, std::strlen(text), false, value, why);
  if (reason) *reason = number ? "" : (why[0] ? why : "is not a number");
  if (!number) return false;
  {
    UndoStep step("Set Value", UndoScope::Tables);
    for (int32_t c = 0; c < table.columns; ++c)
      for (int32_t r = 0; r < table.rows; ++r)
        if (table.IsSelected(c, r)) table.SetValue(c, r, value);
  }
  table.Invalidate(true);
  return true;
}

void SelectAll(HexTable& table) {
  SelectRectangle(table, 0, 0, table.columns, table.rows);
  table.Invalidate(false);
}

EditingKey OnEditingKey(HexTable& table, int32_t virtualKey, bool shift, bool ctrl, bool alt,
                        char typed) {
  if (alt) return EditingKey::NotMine;
  const bool homeOrEnd = virtualKey == VK_HOME || virtualKey == VK_END;
  if ((!ctrl || homeOrEnd) && OnCursorKey(table, virtualKey, shift, ctrl)) return EditingKey::Done;
  if (ctrl) return EditingKey::NotMine;
  int32_t selectedColumn, selectedRow;
  if ((virtualKey == VK_F2 || virtualKey == VK_RETURN) && !shift && table.viewMode == kGridView &&
      FirstSelectedCell(table, selectedColumn, selectedRow))
    return EditingKey::EditCurrent;
  const bool opens = (typed >= '0' && typed <= '9') || typed == '-' || typed == '.';
  int32_t column, row;
  if (opens && FirstSelectedCell(table, column, row)) return EditingKey::OpenEditor;
  return EditingKey::NotMine;
}

bool ValueEditorPlace(HexTable& table, CellPlace& place) {
  int32_t column, row;
  if (table.viewMode != kGridView || !FirstSelectedCell(table, column, row)) return false;
  ScrollIntoView(table, column);
  place = CellPlaceOf(table, column, row);
  return true;
}

void ValueEditorText(const HexTable& table, char* text, int capacity) {
  int32_t column, row;
  if (capacity <= 0) return;
  text[0] = '\0';
  if (!FirstSelectedCell(table, column, row)) return;
  const float value = table.codec.DecodeCell ? table.GetValue(column, row) : table.RawByte(column, row);
  FormatCellValue(value, text, capacity);
}

void MoveAfterEntry(HexTable& table) {
  int32_t column, row, lastColumn, lastRow;
  if (!SelectionBounds(table, column, row, lastColumn, lastRow) || column != lastColumn ||
      row != lastRow)
    return;
  PlaceCursor(table, column, row, column, row);
  OnCursorKey(table, VK_DOWN, false, false);
}

bool IsValueTextAcceptable(const char* text) {
  float value;
  const char* reason = "";
  if (ReadCellNumber(text, std::strlen(text), false, value, reason) || reason[0] == '\0')
    return true;
  // The start of a number is fine while it is typed: "-", ".", "1e", "2e-".
  std::string more = std::string(text) + "0";
  return ReadCellNumber(more.c_str(), more.size(), false, value, reason);
}

}  // namespace korvanel
