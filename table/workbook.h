// Spreadsheet workbooks (.xlsx): the first sheet read as text for the grid
// reader, and a map written as a workbook of one sheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "table/grid_text.h"
#include "table/hex_table.h"

namespace korvanel {

// A workbook file larger than this is refused unread; a map's takes a few KB.
constexpr size_t kMaxWorkbookBytes = size_t{16} << 20;
// A part of the archive that would inflate to more than this is refused before
// it is inflated (a zip bomb declares far more); 16 MB holds 100,000 rows.
constexpr size_t kMaxWorkbookPartBytes = size_t{16} << 20;
// The sheet's rows and columns that are turned into text; numbers past them
// count as lying past the table's edge.
constexpr int32_t kMaxSheetRows = 1024;
constexpr int32_t kMaxSheetColumns = 256;

// The first sheet of an .xlsx workbook as tab-separated text with decimal
// points (read it with WorkbookConvention()), one line per sheet row from row
// 1, one field per column from column A; `beyond` counts the numbers past the
// rows and columns turned into text. Strings (shared or inline) are text,
// numbers as saved, a formula its saved value. Refused with a reason: a
// damaged or encrypted archive, a part that would inflate past the limit, XML
// with a document type (no entity is ever expanded), a formula with no saved
// value, a date (by its cell style).
bool ReadWorkbookText(const char* data, size_t size, std::string& text, int64_t& beyond,
                      GridError& error);

// How the text of ReadWorkbookText writes its numbers: tabs, decimal points, no grouping.
TextConvention WorkbookConvention();

// The whole used area of `table` as an .xlsx workbook of one sheet named
// `sheetName`: the corner and column labels as text in the first row, each
// row's label as a number in column A, every cell a number with the fewest
// digits that read back as exactly its value.
std::string WriteWorkbook(const HexTable& table, const char* sheetName);

}  // namespace korvanel
