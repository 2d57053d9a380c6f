// The table model: decoding, encoding back, selection and adjustments.
#include "table/hex_table.h"

#include <cstring>

namespace korvanel {

// Also the constructor's only step, so it gives the arrays without initializers their first
// values. The byte area, the session, the compared table and the difference switch keep what they
// had. With zero counts, the loops over the used area do nothing until SetSource is called.
void HexTable::Clear() {
  window = WindowHandle::None;
  codec = TableCodec{};
  lowColour = highColour = Rgb{};
  rangeMin = rangeMax = 0;
  std::memset(cellValues, 0, sizeof cellValues);
  source = 0;
  viewMode = kGridView;
  dragStartX = dragStartY = -1;
  dragX = dragY = 0;
  scrollX = 0;
  scrollY = 0;
  clientWidth = clientHeight = -1;
  columns = rows = 0;
  std::memset(selected, 0, sizeof selected);
  std::memset(uncovered, 0, sizeof uncovered);
  cursor = CellCursor{};
  surface = SurfaceCamera{};
}

void HexTable::SetColourRange(float min, float max, uint8_t lowRed, uint8_t lowGreen,
                              uint8_t lowBlue, uint8_t highRed, uint8_t highGreen,
                              uint8_t highBlue) {
  rangeMin = min;
  rangeMax = max;
  lowColour = Rgb{lowRed, lowGreen, lowBlue};
  highColour = Rgb{highRed, highGreen, highBlue};
}

static int32_t ClampCount(int32_t count) {
  if (count < 0) return 0;
  return count > kMaxTableSize ? kMaxTableSize : count;
}

// Counts are clamped, so 40 becomes 32 and -3 becomes 0. The cell values stay those of the former
// map until Populate runs.
bool HexTable::SetSource(int32_t address, int32_t columnCount, int32_t rowCount) {
  source = address;
  columns = ClampCount(columnCount);
  rows = ClampCount(rowCount);
  return true;
}

// The image holds the map row by row, with the clamped column count as the stride, while the value
// store is column-major. With source 1000 and 16 columns, cell (3, 2) is the byte at 1000 + 2 * 16
// + 3 = 1035.
uint8_t HexTable::RawByte(int32_t column, int32_t row) const {
  // 64-bit arithmetic: a script may place the map anywhere, even past the area.
  return area.ReadByte(int64_t{source} + int64_t{row} * columns + column);
}

void HexTable::Populate() {
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      float raw = RawByte(c, r);
      double value = codec.DecodeCell ? codec.DecodeCell(session, c, r, columns, rows, raw) : raw;
      cellValues[c][r] = static_cast<float>(value);
    }
  }
}

// Decoding again replaces the edited floats with what the image now holds, so the grid shows the
// stored result. Without an EncodeTable slot, edits not yet in the image are lost here.
void HexTable::WriteBack() {
  if (codec.EncodeTable) codec.EncodeTable(session, &cellValues[0][0], columns, rows);
  Populate();
  Invalidate(false);
}

static bool InStore(int32_t column, int32_t row) {
  return column >= 0 && column < kMaxTableSize && row >= 0 && row < kMaxTableSize;
}

float HexTable::GetValue(int32_t column, int32_t row) const {
  return InStore(column, row) ? cellValues[column][row] : 0.0f;
}

// Changes only the float store: the image follows at WriteBack, and the caller repaints. The limit
// is the 32 x 32 store, not the used area.
float HexTable::SetValue(int32_t column, int32_t row, float value) {
  if (!InStore(column, row)) return 0.0f;
  cellValues[column][row] = value;
  return value;
}

// The codec changes each selected cell in place through its address. The image stays as it is
// until WriteBack.
void HexTable::AddToSelected(float amount) {
  if (!codec.AddToCell) return;
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r)
      if (selected[c][r]) codec.AddToCell(&cellValues[c][r], columns, rows, c, r, amount);
  Invalidate(true);
}

void HexTable::MultiplySelected(float factor) {
  if (!codec.MultiplyCell) return;
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r)
      if (selected[c][r]) codec.MultiplyCell(&cellValues[c][r], columns, rows, c, r, factor);
  Invalidate(true);
}

void HexTable::ClearSelection() {
  // Only the used area: flags beyond it survive a shrink and return on a grow.
  for (int32_t c = 0; c < columns; ++c) std::memset(selected[c], 0, static_cast<size_t>(rows));
}

// Bounded by the 256 x 256 flag store, so a cell outside the used area can still report true.
bool HexTable::IsSelected(int32_t column, int32_t row) const {
  if (column < 0 || column >= kSelectionStride || row < 0 || row >= kSelectionStride)
    return false;
  return selected[column][row] != 0;
}

void HexTable::SetSelected(int32_t column, int32_t row, bool on) {
  if (column < 0 || column >= kSelectionStride || row < 0 || row >= kSelectionStride) return;
  selected[column][row] = on ? 1 : 0;
}

void HexTable::Invalidate(bool erase) const { TheDesktop().Invalidate(window, erase); }

void TableSet::Clear() {
  for (HexTable& table : tables) table.Clear();
  passInProgress = false;
}

TableSet& TheTables() {
  static TableSet program;
  return program;
}

HexTable* TableByNumber(int number) { return TheTables().ByNumber(number); }

// The number indexes the array unchecked, so it must be 0 to 3; TableByNumber answers nullptr for
// others.
HexTable& Table(TableNumber number) { return TheTables().tables[number]; }

const char* TableNameOf(int number) {
  static constexpr const char* kNames[kTableCount] = {"Fuel Lo", "Fuel Hi", "Ign Lo", "Ign Hi"};
  return number >= 0 && number < kTableCount ? kNames[number] : "";
}

// A codec asks the scripts where its map lies, and a script may answer by
// asking for the tables to be decoded or encoded again. Done inside a pass over
// the tables, that would start the pass anew for every cell, without end in
// sight; such a nested request does nothing instead.
namespace {
template <typename Step>
void ForEachTable(TableSet& set, Step step) {
  // The flag belongs to the set, so a pass over one set does not block a pass over another.
  if (set.passInProgress) return;
  set.passInProgress = true;
  for (int number : kProcessingOrder) step(set.tables[number]);
  set.passInProgress = false;
}
}  // namespace

void TableSet::Populate() {
  ForEachTable(*this, [](HexTable& table) { table.Populate(); });
}

// Each table is encoded and decoded again before the next one starts, so later codecs see an image
// that already holds the earlier tables' changes.
void TableSet::WriteBack() {
  ForEachTable(*this, [](HexTable& table) { table.WriteBack(); });
}

bool CellDiffers(const HexTable& table, const HexTable& compared, int32_t column, int32_t row,
                 float& difference) {
  // Set first, so every false return leaves 0 here.
  difference = 0;
  if (column < 0 || row < 0 || column >= table.columns || row >= table.rows ||
      column >= compared.columns || row >= compared.rows || compared.uncovered[column][row])
    return false;
  const float mine = table.cellValues[column][row], theirs = compared.cellValues[column][row];
  // Comparing bits makes a NaN equal to an identical NaN, which == would call different. NaNs with
  // different bits do count as a difference, and the result is then NaN.
  if (std::memcmp(&mine, &theirs, sizeof mine) == 0) return false;
  if (mine == theirs) return false;  // 0 and -0
  difference = mine - theirs;
  return true;
}

void PopulateTables() { TheTables().Populate(); }

void WriteBackTables() { TheTables().WriteBack(); }

}  // namespace korvanel
