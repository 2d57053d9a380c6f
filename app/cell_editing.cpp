// Copy, paste, CSV files and typed values on a table's cells.
#include "app/cell_editing.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/page_table.h"
#include "host/desktop.h"
#include "platform/file_system.h"
#include "rom/undo_history.h"
#include "table/grid_text.h"
#include "table/table_paint.h"
#include "table/workbook.h"

namespace korvanel {

namespace {

void Tell(const std::string& text) { TheDesktop().ShowMessage(text.c_str(), ""); }

// A refused edit or file: the message box, with the reason as the detail line
// (the status bar; standard error in the command-line tool), and counted as a
// failure, so that a batch run ends with a failing status.
void Refuse(const std::string& message, const std::string& detail) {
  ReportFailure(message.c_str(), detail.c_str());
}

// The one place where values read from a text or workbook enter the table.
void WriteBlock(HexTable& table, const GridBlock& block) {
  for (int32_t c = 0; c < table.columns && c < kMaxTableSize; ++c)
    for (int32_t r = 0; r < table.rows && r < kMaxTableSize; ++r)
      if (block.present[c][r]) table.SetValue(c, r, block.values[c][r]);
}

// The cells that a field of the block lay on become the selection.
void SelectBlock(HexTable& table, const GridBlock& block) {
  table.ClearSelection();
  for (int32_t c = 0; c < table.columns && c < kMaxTableSize; ++c)
    for (int32_t r = 0; r < table.rows && r < kMaxTableSize; ++r)
      if (block.columnCovered[c] && block.rowCovered[r]) table.SetSelected(c, r, true);
}

void SelectRectangle(HexTable& table, int32_t column, int32_t row, int32_t columns,
                     int32_t rows) {
  table.ClearSelection();
  for (int32_t c = column; c < column + columns; ++c)
    for (int32_t r = row; r < row + rows; ++r) table.SetSelected(c, r, true);
}

// "rows 4 to 20 were not in the file and keep their values" for the marked
// ones, counted from 1; "" when none is marked.
std::string Missing(const bool* marked, int32_t count, const char* one, const char* many) {
  std::string list;
  int32_t ranges = 0, total = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (!marked[i] || (i > 0 && marked[i - 1])) continue;
    int32_t last = i;
    while (last + 1 < count && marked[last + 1]) ++last;
    total += last - i + 1;
    std::string part = std::to_string(i + 1);
    if (last > i) part += " to " + std::to_string(last + 1);
    list += (ranges++ ? ", " : "") + part;
  }
  if (ranges == 0) return "";
  const size_t lastComma = list.rfind(", ");
  if (lastComma != std::string::npos) list.replace(lastComma, 2, " and ");
  return std::string(total == 1 ? one : many) + " " + list +
         (total == 1 ? " was not in the file and keeps its values"
                     : " were not in the file and keep their values");
}

// What the reading left for the user to know: values past the edge, blank
// lines, and (for a whole map) rows and columns the file did not hold.
std::string Notes(const HexTable& table, const GridBlock& block, bool wholeMap) {
  std::string notes;
  auto add = [&notes](const std::string& note) { notes += (notes.empty() ? "" : "; ") + note; };
  char text[160];
  if (block.dropped > 0) {
    std::snprintf(text, sizeof text, "%lld %s past the table's edge %s left out",
                  static_cast<long long>(block.dropped), block.dropped == 1 ? "value" : "values",
                  block.dropped == 1 ? "was" : "were");
    add(text);
  }
  if (block.blankLines > 0) {
    std::snprintf(text, sizeof text,
                  block.placedByRows ? "%lld empty %s from line %lld on %s skipped"
                                     : "%lld empty %s from line %lld on left %s cells as they were",
                  static_cast<long long>(block.blankLines),
                  block.blankLines == 1 ? "line" : "lines",
                  static_cast<long long>(block.firstBlankLine),
                  block.placedByRows ? (block.blankLines == 1 ? "was" : "were")
                                     : (block.blankLines == 1 ? "its row's" : "their rows'"));
    add(text);
  }
  if (wholeMap) {
    bool missingRows[kMaxTableSize] = {}, missingColumns[kMaxTableSize] = {};
    for (int32_t r = 0; r < table.rows && r < kMaxTableSize; ++r) missingRows[r] = !block.rowCovered[r];
    for (int32_t c = 0; c < table.columns && c < kMaxTableSize; ++c)
      missingColumns[c] = !block.columnCovered[c];
    const std::string rows = Missing(missingRows, table.rows, "row", "rows");
    const std::string columns = Missing(missingColumns, table.columns, "column", "columns");
    if (!rows.empty()) add(rows);
    if (!columns.empty()) add(columns);
  }
  return notes;
}

// "Paste: took "1,008" (line 2, field 3) as 1008 ..." when the locale decided.
void TellAssumption(const char* action, const TextConvention& convention) {
  if (!convention.assumed) return;
  char text[320];
  std::snprintf(text, sizeof text,
                "%s: \"%s\" (line %lld, field %lld) could be read with a decimal point or a "
                "decimal comma; read with a decimal %s, as the desktop's locale writes numbers",
                action, convention.assumedText, static_cast<long long>(convention.assumedLine),
                static_cast<long long>(convention.assumedField),
                convention.decimal == ',' ? "comma" : "point");
  TheDesktop().ShowStatusDetail(text);
}

// Reads a text (or a workbook's sheet turned into text) for the table and
// writes it as one undo step; says why when it cannot.
bool ApplyGrid(HexTable& table, const char* text, size_t length, GridTarget target,
               const char* action, bool paste, const char* path = nullptr, int64_t beyond = 0) {
  GridAxes axes = AxesOf(table);
  target.axes = &axes;
  target.columns = table.columns;
  target.rows = table.rows;
  target.localeDecimal = TheDesktop().DecimalMark();
  GridBlock block;
  GridError error;
  if (!ReadGrid(text, length, target, block, error)) {
    const std::string message = GridErrorMessage(action, error);
    const std::string reason = message.substr(std::strlen(action) + 2);
    Refuse(message, path ? std::string(path) + ": " + reason : reason);
    return false;
  }
  block.dropped += beyond;
  TellAssumption(action, block.convention);
  {
    UndoStep step(action, UndoScope::Tables);
    WriteBlock(table, block);
    if (paste) SelectBlock(table, block);
  }
  table.Invalidate(true);
  const std::string notes = Notes(table, block, !paste);
  if (!notes.empty()) Tell(std::string(action) + ": " + notes);
  return true;
}

// The text of `path` as a spreadsheet file: "map.xlsx" (by its name or its
// first bytes) is a workbook, anything else text.
bool IsWorkbookName(const char* path) {
  const size_t length = std::strlen(path);
  return length >= 5 && (std::strcmp(path + length - 5, ".xlsx") == 0 ||
                         std::strcmp(path + length - 5, ".XLSX") == 0);
}

// Reads at most `limit` bytes of a file, one more to tell that it is longer.
bool ReadFileBytes(const char* path, const char* action, size_t limit, std::string& bytes) {
  std::vector<uint8_t> buffer(limit + 1);
  int32_t count = 0;
  bool more = false;
  FileError error;
  if (!ReadWholeFile(path, buffer.data(), static_cast<int32_t>(buffer.size()), count, more,
                     error)) {
    Refuse(std::string(action) + ": cannot read '" + path + "': " + error.text,
           std::string(path) + ": " + error.text);
    return false;
  }
  bytes.assign(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(count));
  return true;
}

// How an exported text writes its numbers: the locale's decimal mark, and a
// separator that does not clash with it (a comma-decimal spreadsheet reads
// semicolons, as it writes them); tabs for .tsv and .txt.
GridTextRequest ExportRequest(const HexTable& table, const char* path, char decimal) {
  GridTextRequest request = WholeTable(table);
  // A table without column labels gets a plain grid: a line and a column of
  // empty labels would not be told from empty cells when it is read back.
  request.axes = table.codec.ColumnLabel != nullptr;
  request.format = CellFormat::Exact;
  request.decimal = decimal == ',' ? ',' : '.';
  const size_t length = std::strlen(path);
  auto endsWith = [&](const char* tail) {
    const size_t size = std::strlen(tail);
    if (length < size) return false;
    for (size_t i = 0; i < size; ++i) {
      char c = path[length - size + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != tail[i]) return false;
    }
    return true;
  };
  if (endsWith(".tsv") || endsWith(".txt")) request.separator = '\t';
  else request.separator = request.decimal == ',' ? ';' : ',';
  return request;
}

}  // namespace

std::string SelectionText(const HexTable& table, bool axes) {
  GridTextRequest request;
  if (!SelectionBounds(table, request.firstColumn, request.firstRow, request.lastColumn,
                       request.lastRow))
    return "";
  request.axes = axes;
  request.selectedOnly = true;
  request.format = CellFormat::Exact;
  request.decimal = TheDesktop().DecimalMark() == ',' ? ',' : '.';
  return WriteGrid(table, request);
}

bool CopySelection(const HexTable& table, bool axes) {
  std::string text = SelectionText(table, axes);
  if (text.empty()) return false;
  GridTextRequest request;
  SelectionBounds(table, request.firstColumn, request.firstRow, request.lastColumn,
                  request.lastRow);
  request.axes = axes;
  request.selectedOnly = true;
  request.format = CellFormat::Exact;
  request.decimal = TheDesktop().DecimalMark() == ',' ? ',' : '.';
  TheDesktop().WriteClipboardTable(text, WriteGridHtml(table, request));
  return true;
}

bool PasteText(HexTable& table, const char* text, size_t length) {
  GridTarget target;
  if (!SelectionBounds(table, target.column, target.row, target.selectionLastColumn,
                       target.selectionLastRow)) {
    Refuse("Paste: select the cell where the block is to start", "no cell is selected");
    return false;
  }
  target.selectionFirstColumn = target.column;
  target.selectionFirstRow = target.row;
  target.atCursor = true;
  return ApplyGrid(table, text, length, target, "Paste", true);
}

bool PasteClipboard(HexTable& table) {
  std::string text;
  if (!TheDesktop().ReadClipboardText(text) || text.empty()) {
    Refuse("Paste: the clipboard holds no text", "the clipboard holds no text");
    return false;
  }
  return PasteText(table, text.data(), text.size());
}

bool ExportMap(const HexTable& table, const char* path) {
  // Only text that Import Map reads back exactly is written: a cell that holds
  // no finite number has no such text, so nothing is written.
  for (int32_t c = 0; c < table.columns; ++c)
    for (int32_t r = 0; r < table.rows; ++r)
      if (!std::isfinite(table.GetValue(c, r))) {
        const std::string why = "the cell in column " + std::to_string(c + 1) + ", row " +
                                std::to_string(r + 1) + " holds no finite number; nothing was written";
        Refuse("Export Map: " + why, std::string(path) + ": " + why);
        return false;
      }
  std::string bytes;
  if (IsWorkbookName(path)) {
    bytes = WriteWorkbook(table, "Map");
  } else {
    bytes = WriteGrid(table, ExportRequest(table, path, TheDesktop().DecimalMark()));
  }
  SaveMethod used;
  FileError error;
  if (SaveWholeFile(path, reinterpret_cast<const uint8_t*>(bytes.data()),
                    static_cast<int32_t>(bytes.size()), used, error))
    return true;
  Refuse(std::string("Export Map: cannot write '") + path + "': " + error.text,
         std::string(path) + ": " + error.text);
  return false;
}

bool ReadTextFile(const char* path, const char* action, std::string& text) {
  // A file longer than a text may be arrives one byte too long: the reader
  // refuses it by its size.
  return ReadFileBytes(path, action, kMaxGridTextBytes, text);
}

bool ImportMap(HexTable& table, const char* path) {
  std::string bytes;
  if (!ReadFileBytes(path, "Import Map", kMaxWorkbookBytes, bytes)) return false;
  GridTarget target;
  const bool workbook =
      IsWorkbookName(path) || KindOfText(bytes.data(), bytes.size()) == TextKind::Xlsx;
  if (!workbook) {
    if (bytes.size() > kMaxGridTextBytes) bytes.resize(kMaxGridTextBytes + 1);
    return ApplyGrid(table, bytes.data(), bytes.size(), target, "Import Map", false, path);
  }
  std::string text;
  int64_t beyond = 0;
  GridError error;
  if (!ReadWorkbookText(bytes.data(), bytes.size(), text, beyond, error)) {
    const std::string message = GridErrorMessage("Import Map", error);
    Refuse(message, std::string(path) + ": " + message.substr(std::strlen("Import Map: ")));
    return false;
  }
  const TextConvention convention = WorkbookConvention();
  target.convention = &convention;
  return ApplyGrid(table, text.data(), text.size(), target, "Import Map", false, path, beyond);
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
  // The main keyboard's + and - step the selected cells as the keypad's do.
  if (typed == '+' || typed == '-') {
    Pages().SendToCurrent(TheDesktop().MainWindow(), PageMessage::Key,
                          static_cast<uintptr_t>(typed == '+' ? VK_ADD : VK_SUBTRACT), 1);
    return EditingKey::Done;
  }
  const bool opens = (typed >= '0' && typed <= '9') || typed == '.';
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
