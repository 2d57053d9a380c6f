// Reading a 32 x 32 map with its labels as a spreadsheet gives it: from text
// (axes matched, separators and decimal marks found) and from an .xlsx
// workbook (inflated, scanned, turned into text, then read the same way).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "table/grid_text.h"
#include "table/hex_table.h"
#include "table/workbook.h"

namespace korvanel {
namespace {

const char* PressureLabel(Session*, int32_t column, AxisLabel& out) {
  out.psi = column >= 16;
  if (column < 0) return "in/Hg";
  std::snprintf(out.text, sizeof out.text, "%.2f", column < 16 ? 20.68 - column * 1.3 : (column - 16) * 1.31);
  return out.text;
}
const char* RpmLabel(Session*, int32_t row, AxisLabel& out) {
  if (row < 0) return "RPM";
  std::snprintf(out.text, sizeof out.text, "%d", 703 + row * 297);
  return out.text;
}

// A 32 x 32 table with labelled axes and values no "%2.2f" carries.
HexTable& LabelledTable() {
  static HexTable table;
  TableCodec codec;
  codec.ColumnLabel = PressureLabel;
  codec.RowLabel = RpmLabel;
  table.SetCodec(codec);
  table.columns = 32;
  table.rows = 32;
  for (int c = 0; c < 32; ++c)
    for (int r = 0; r < 32; ++r) table.SetValue(c, r, 100.0f + static_cast<float>(r) * 7.3f + static_cast<float>(c) / 3.0f);
  return table;
}

GridTarget TargetFor(const GridAxes& axes) {
  GridTarget target;
  target.axes = &axes;
  return target;
}

// The text of an exported map in a German locale: semicolons, decimal commas.
void BM_ReadLabelledText32x32(benchmark::State& state) {
  HexTable& table = LabelledTable();
  GridTextRequest request = WholeTable(table);
  request.axes = true;
  request.format = CellFormat::Exact;
  request.separator = ';';
  request.decimal = ',';
  const std::string text = WriteGrid(table, request);
  const GridAxes axes = AxesOf(table);
  const GridTarget target = TargetFor(axes);
  GridBlock block;
  GridError error;
  for (auto _ : state) {
    bool read = ReadGrid(text.data(), text.size(), target, block, error);
    benchmark::DoNotOptimize(read);
    if (!read || !block.placedByRows) state.SkipWithError("not read by its labels");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadLabelledText32x32);

// The same map written as a workbook and read from it.
void BM_ReadLabelledWorkbook32x32(benchmark::State& state) {
  HexTable& table = LabelledTable();
  const std::string book = WriteWorkbook(table, "Map");
  const GridAxes axes = AxesOf(table);
  GridTarget target = TargetFor(axes);
  const TextConvention convention = WorkbookConvention();
  target.convention = &convention;
  GridBlock block;
  GridError error;
  std::string text;
  for (auto _ : state) {
    int64_t beyond = 0;
    bool read = ReadWorkbookText(book.data(), book.size(), text, beyond, error) &&
                ReadGrid(text.data(), text.size(), target, block, error);
    benchmark::DoNotOptimize(read);
    if (!read || !block.placedByRows) state.SkipWithError("not read by its labels");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(book.size()));
}
BENCHMARK(BM_ReadLabelledWorkbook32x32);

}  // namespace
}  // namespace korvanel
