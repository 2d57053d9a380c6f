// Tables of numbers as text: reading what spreadsheets put on the clipboard or
// into CSV files (labels matched to the map's axes), and writing cells (with or
// without the axes' labels) the way the user's spreadsheet reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "table/hex_table.h"
#include "table/text_convention.h"

namespace korvanel {

// Text longer than this is refused whole; a 32 x 32 map with labels takes about 8 KB.
constexpr size_t kMaxGridTextBytes = size_t{4} << 20;
// The lines and fields of a text that are looked at one by one; past them,
// numbers are checked and counted as lying past the table's edge. Enough for
// 32 rows under a label line and an index line, with blank lines between, and
// for 32 columns after an index and a label column.
constexpr int kKeptLines = 160;
constexpr int kKeptFields = 40;

// One label of a map's axis, as a number: "20.68 In/Hg" is 20.68 with two
// decimals in In/Hg; `unit` 'p' for psi, 'h' for In/Hg, 0 for none.
struct AxisNumber {
  bool valid = false;
  double value = 0;
  int decimals = 0;
  char unit = 0;
  char text[32] = "";
};
// A map's axes as its codec labels them; no labels when the codec has none.
struct GridAxes {
  int32_t columns = 0, rows = 0;
  AxisNumber column[kMaxTableSize], row[kMaxTableSize];
};
GridAxes AxesOf(const HexTable& table);

// Where a text goes: into a table of `columns` x `rows` cells, starting at
// (column, row) when it carries no labels. With `axes`, labels are matched to
// them; without, label lines and columns are skipped unread. With `atCursor`
// (a paste), a labelled block must start at (column, row) or lie inside the
// selection's bounds. `localeDecimal` decides what the text leaves open.
struct GridTarget {
  int32_t columns = kMaxTableSize, rows = kMaxTableSize;
  int32_t column = 0, row = 0;
  const GridAxes* axes = nullptr;
  bool atCursor = false;
  int32_t selectionFirstColumn = 0, selectionFirstRow = 0;
  int32_t selectionLastColumn = -1, selectionLastRow = -1;
  char localeDecimal = '.';
  // When set, the text follows this convention and nothing is looked for (a
  // workbook's sheet, turned into text).
  const TextConvention* convention = nullptr;
};

// A block of values read from text, in the table's own cells: the value of
// cell (column c, row r) is values[c][r] where present[c][r].
struct GridBlock {
  float values[kMaxTableSize][kMaxTableSize];
  bool present[kMaxTableSize][kMaxTableSize];
  // The table's columns and rows that a field of the text lies on, empty or
  // not, and their bounds (-1 when none).
  bool columnCovered[kMaxTableSize], rowCovered[kMaxTableSize];
  int32_t firstColumn = -1, firstRow = -1, lastColumn = -1, lastRow = -1;
  int64_t dropped = 0;            // values that lay beyond the table's edge
  bool labelRow = false;          // the first line held the columns' labels
  bool labelColumn = false;       // the first field of every line held the rows' labels
  bool indexColumn = false;       // a leading column of 0, 1, 2 ... was left out
  bool indexRow = false;          // so was a first line of 0, 1, 2 ... over the columns
  bool placedByColumns = false;   // the columns went where their labels say
  bool placedByRows = false;      // and the rows
  int64_t blankLines = 0, firstBlankLine = 0;  // empty lines between the first and the last
  TextConvention convention;
};

// Reads `text` as a grid of numbers for `target`; true when every field is a
// number or empty and every label fits.
//
// Rules: a UTF-8 byte order mark is skipped, UTF-16 is read as its UTF-8, a
// workbook is refused naming its kind; separators, decimal mark and grouping
// as FindTextConvention finds them; empty lines at the end are ignored. Empty
// fields are no values. The first line is a row of labels when it holds text
// other than a number and no number before it (a corner such as "in/Hg" or
// "RPM", or an empty one), or when its first field is empty and the numbers
// after it match the map's column labels (a hand-made sheet's axes); then the
// first field of every line is a label too when the corner is empty or text.
// A first column of 0, 1, 2 ... under an empty corner is an index and left
// out (pandas writes one), as is a first line of 0, 1, 2 ... after one.
// Labels are matched by their numbers, within the labels' printed precision,
// and by their unit when they name one: rows and columns then go where their
// labels say. A label that fits none, or fits one already taken, or (with
// `atCursor`) a block whose labels place it elsewhere is refused, naming the
// label. Without labels the block goes from (column, row) on, a blank line
// keeping its row. Fields beyond the table are checked all the same and counted.
bool ReadGrid(const char* text, size_t length, const GridTarget& target, GridBlock& block,
              GridError& error);
// The same into a room of `roomColumns` x `roomRows` from the first cell, no
// labels matched.
bool ReadGrid(const char* text, size_t length, int32_t roomColumns, int32_t roomRows,
              GridBlock& block, GridError& error);

// The message for a refused text, as the user sees it: "Paste: line 3, field 2
// is not a number".
std::string GridErrorMessage(const char* action, const GridError& error);

// How cells are written: as the grid shows them ("%2.2f"), with the fewest
// digits that read back as exactly the same float, or as their raw map byte in hex.
enum class CellFormat { Shown, Exact, RawByte };

// The cells of columns firstColumn..lastColumn and rows firstRow..lastRow, one
// line per row ending in "\n", fields separated by `separator`, numbers with
// `decimal` as their mark. `selectedOnly` leaves unselected cells as empty
// fields. `axes` adds a first line with the top-left header and each column's
// label with " psi" or " In/Hg", and each row's label as the first field. A
// field holding the separator, a quote or a line end is quoted.
struct GridTextRequest {
  int32_t firstColumn = 0, firstRow = 0, lastColumn = -1, lastRow = -1;
  bool axes = false;
  bool selectedOnly = false;
  char separator = '\t';
  char decimal = '.';
  CellFormat format = CellFormat::Shown;
};
std::string WriteGrid(const HexTable& table, const GridTextRequest& request);

// The same cells as an HTML table for the clipboard: every number cell
// carries its value with a decimal point in attributes that spreadsheets read
// whatever their locale (sdval, x:num), beside the text as `request` writes it.
std::string WriteGridHtml(const HexTable& table, const GridTextRequest& request);

// The whole used area of the table as a request.
GridTextRequest WholeTable(const HexTable& table);

// The bounding rectangle of the selected cells of the used area; false when
// none is selected.
bool SelectionBounds(const HexTable& table, int32_t& firstColumn, int32_t& firstRow,
                     int32_t& lastColumn, int32_t& lastRow);

// A cell value typed or read as one field, by the number rules of ReadGrid
// (a decimal comma only when `decimalComma`): true with the value, or false
// with the reason ("is not a number", "is too large for a cell"); an empty
// field is false with reason "".
bool ReadCellNumber(const char* text, size_t length, bool decimalComma, float& value,
                    const char*& reason);

// The shortest text that reads back as exactly the same float ("10",
// "699.36646"), with `decimal` as its mark.
void FormatExact(float value, char decimal, char* text, size_t capacity);

}  // namespace korvanel
