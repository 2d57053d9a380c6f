// Tables of numbers as text: reading what spreadsheets put on the clipboard or
// into CSV files, and writing cells (with or without the axes' labels) the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "table/hex_table.h"

namespace korvanel {

// Text longer than this is refused whole; a 32 x 32 map with labels takes about 8 KB.
constexpr size_t kMaxGridTextBytes = size_t{4} << 20;
// A field longer than this (blanks aside) is no number.
constexpr int kMaxNumberLength = 63;

// A block of values read from text, placed from its top-left corner: the value
// of data field (column c, row r) is values[c][r] where present[c][r].
struct GridBlock {
  float values[kMaxTableSize][kMaxTableSize];
  bool present[kMaxTableSize][kMaxTableSize];
  int32_t columns = 0, rows = 0;  // the block's extent inside the room given, fields included
  int64_t dropped = 0;            // non-empty fields that lay beyond the room
  bool labelRow = false;          // the first line was a row of labels and was skipped
  bool labelColumn = false;       // so was the first field of every line
};

// Why a text is not a grid of numbers: "line 3, field 2 is not a number",
// with lines and fields counted from 1 as the text has them.
struct GridError {
  int64_t line = 0, field = 0;  // 0 when the fault is not in one field
  const char* reason = "";
};

// Reads `text` as a grid of numbers into a room of `roomColumns` x `roomRows`
// (at most 32 each); true when every field is a number or empty.
//
// Rules: an optional UTF-8 byte order mark; lines end in "\r\n", "\n" or "\r",
// and empty lines at the end are ignored. Fields are separated by tabs when the
// text holds a tab, else by semicolons when it holds one, else by commas; a
// field in double quotes may hold separators, line ends and doubled quotes.
// A number is decimal: sign, digits with an optional point, optional exponent,
// blanks around it; with tabs or semicolons a decimal comma ("1,5") is read too.
// "nan", "inf", hexadecimal and anything beyond single precision are refused.
// The first line is a row of labels, and skipped, when one of its fields is
// text other than a number; then the first column is one of labels too when
// that line's first field is empty or does not start with a digit (the corner
// of a table labelled on both axes, "RPM" or "in/Hg"). Empty fields are no
// values. Fields beyond the room are checked all the same and counted.
bool ReadGrid(const char* text, size_t length, int32_t roomColumns, int32_t roomRows,
              GridBlock& block, GridError& error);

// The message for a refused text, as the user sees it: "Paste: line 3, field 2
// is not a number".
std::string GridErrorMessage(const char* action, const GridError& error);

// How cells are written: as the grid shows them ("%2.2f"), with the fewest
// digits that read back as exactly the same float, or as their raw map byte in hex.
enum class CellFormat { Shown, Exact, RawByte };

// The cells of columns firstColumn..lastColumn and rows firstRow..lastRow, one
// line per row ending in "\n", fields separated by `separator`. `selectedOnly`
// leaves unselected cells as empty fields. `axes` adds a first line with the
// top-left header and each column's label with " psi" or " In/Hg", and each
// row's label as the first field. A field holding the separator, a quote or a
// line end is quoted.
struct GridTextRequest {
  int32_t firstColumn = 0, firstRow = 0, lastColumn = -1, lastRow = -1;
  bool axes = false;
  bool selectedOnly = false;
  char separator = '\t';
  CellFormat format = CellFormat::Shown;
};
std::string WriteGrid(const HexTable& table, const GridTextRequest& request);

// The whole used area of the table as a request.
GridTextRequest WholeTable(const HexTable& table);

// The bounding rectangle of the selected cells of the used area; false when
// none is selected.
bool SelectionBounds(const HexTable& table, int32_t& firstColumn, int32_t& firstRow,
                     int32_t& lastColumn, int32_t& lastRow);

// The one rule for a number that goes into a cell, wherever it comes from (a
// typed or pasted text, an imported file, korvanel-cli's set, a script's table
// write): cells hold finite single-precision numbers only. True with the
// float (a number beyond the largest float by less than half its last step
// rounds to it); false with the reason: "is not a number" for NaN, "is too
// large for a cell" for an infinity or anything beyond.
bool ToCellValue(double number, float& value, const char*& reason);
// The reasons, as the messages put them after the refused text.
extern const char* const kNotACellNumber;   // "is not a number"
extern const char* const kTooLargeForACell;  // "is too large for a cell"

// A cell value typed or read as one field, by the number rules of ReadGrid
// (a decimal comma only when `decimalComma`): true with the value, or false
// with the reason ("is not a number", "is too large for a cell"); an empty
// field is false with reason "".
bool ReadCellNumber(const char* text, size_t length, bool decimalComma, float& value,
                    const char*& reason);

}  // namespace korvanel
