// One map of the ROM image as a 32 x 32 grid of float values with a selection
// flag per cell, decoded from and encoded into the image through its codec.
#pragma once

#include <cstdint>

#include "host/byte_area.h"
#include "host/desktop.h"
#include "table/surface_camera.h"

namespace korvanel {

constexpr int kMaxTableSize = 32;       // the value store holds 32 x 32 cells
constexpr int kSelectionStride = 256;   // the selection store is 256 x 256 flags

// The image a table belongs to, with its tables and its scripts' answers
// (rom/session.h). The table layer knows it only by name: it hands it to its
// codec, which reaches everything through it. A table of the program always
// belongs to a session; only the table layer's own tests make tables of none,
// for which the codec is handed nullptr.
class Session;

// An axis label as a label operation writes it: its text (at most 127
// characters) and, for a pressure label, whether the text is in psi (boost)
// rather than in/Hg (vacuum). Each caller brings its own, so a label stays
// valid for as long as the caller keeps it.
struct AxisLabel {
  static constexpr int kCapacity = 128;
  char text[kCapacity] = {};
  bool psi = false;
};

// The six plain operations of a table; any slot may be empty. Each is handed
// the session its table belongs to, never a global one.
struct TableCodec {
  // -1: the top-left header. The result is `out.text` or a constant text;
  // `out.psi` says whether a pressure label is in psi.
  const char* (*ColumnLabel)(Session* session, int32_t column, AxisLabel& out) = nullptr;
  const char* (*RowLabel)(Session* session, int32_t row, AxisLabel& out) = nullptr;  // -1: the row-label header
  double (*DecodeCell)(Session* session, int32_t column, int32_t row, int32_t columns,
                       int32_t rows, float raw) = nullptr;
  void (*AddToCell)(float* cell, int32_t columns, int32_t rows, int32_t column, int32_t row,
                    float amount) = nullptr;
  void (*MultiplyCell)(float* cell, int32_t columns, int32_t rows, int32_t column, int32_t row,
                       float factor) = nullptr;
  // `values` is the column-major store: cell (c, r) at values[c * 32 + r].
  void (*EncodeTable)(Session* session, const float* values, int32_t columns,
                      int32_t rows) = nullptr;
};

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
};

enum ViewMode : int32_t { kGridView = 0, kGraphView = 1, k3DView = 2 };

// The keyboard's cell cursor and the corner its Shift+arrow rectangles start
// from; -1 when there is none (see cell_cursor.h).
struct CellCursor {
  int32_t column = -1, row = -1, anchorColumn = -1, anchorRow = -1;
};

class HexTable {
 public:
  HexTable() { Clear(); }

  void Clear();
  void SetCodec(const TableCodec& chosen) { codec = chosen; }
  void SetColourRange(float min, float max, uint8_t lowRed, uint8_t lowGreen, uint8_t lowBlue,
                      uint8_t highRed, uint8_t highGreen, uint8_t highBlue);
  // Points the table at its map; counts are kept within 0 to 32. Neither
  // decodes nor repaints.
  bool SetSource(int32_t address, int32_t columnCount, int32_t rowCount);
  void AttachArea(ByteArea bytes) { area = bytes; }

  // Decodes every cell, row by row, through DecodeCell (or the raw byte).
  void Populate();
  // Encodes into the image, decodes again and repaints without erasing.
  void WriteBack();

  // Cells outside 0..31 read 0 and store nothing.
  float GetValue(int32_t column, int32_t row) const;
  float SetValue(int32_t column, int32_t row, float value);

  void AddToSelected(float amount);
  void MultiplySelected(float factor);
  void ClearSelection();
  bool IsSelected(int32_t column, int32_t row) const;
  void SetSelected(int32_t column, int32_t row, bool on);

  void SetClientSize(int32_t width, int32_t height) {
    clientWidth = width;
    clientHeight = height;
  }
  WindowHandle GetWindow() const { return window; }

  // The unsigned byte of cell (c, r) in the image: 0 outside the area.
  uint8_t RawByte(int32_t column, int32_t row) const;
  // Repaints the table's window (nothing while it has none).
  void Invalidate(bool erase) const;

  // The codec's labels, handed this table's session; nullptr for an empty slot.
  const char* ColumnLabelText(int32_t column, AxisLabel& out) const {
    return codec.ColumnLabel ? codec.ColumnLabel(session, column, out) : nullptr;
  }
  const char* RowLabelText(int32_t row, AxisLabel& out) const {
    return codec.RowLabel ? codec.RowLabel(session, row, out) : nullptr;
  }

  WindowHandle window = WindowHandle::None;
  TableCodec codec;
  Rgb lowColour, highColour;
  float rangeMin = 0, rangeMax = 0;
  float cellValues[kMaxTableSize][kMaxTableSize];  // [column][row]
  int32_t source = 0;                             // address of the map's first byte
  int32_t viewMode = kGridView;
  int32_t dragStartX = -1, dragStartY = -1;
  int32_t dragX = 0, dragY = 0;
  int32_t scrollX = 0;
  // The grid's vertical offset, 0 or below: the data rows and their row labels
  // move by it, the two header rows stay.
  int32_t scrollY = 0;
  int32_t clientWidth = -1, clientHeight = -1;
  int32_t columns = 0, rows = 0;
  uint8_t selected[kSelectionStride][kSelectionStride];  // [column][row]
  ByteArea area;
  Session* session = nullptr;  // the session the table belongs to (not owned)
  CellCursor cursor;
  SurfaceCamera surface;  // the 3D view's turn, zoom and pointer
  // While another image is compared: its table of the same number (not owned;
  // nullptr otherwise), and whether the grid shows each cell's difference from
  // it instead of its value.
  const HexTable* compared = nullptr;
  bool showDifferences = false;
  // For a compared table: the cells whose bytes its file did not hold (a file
  // shorter than an image). They are not compared and cannot be taken.
  bool uncovered[kMaxTableSize][kMaxTableSize];  // [column][row]
};

// Whether cell (c, r) is in both `table` and `compared`, is covered by the
// compared file (see `uncovered`), and holds another value there (bit for bit: a NaN equals a NaN); `difference` is table's minus compared's.
bool CellDiffers(const HexTable& table, const HexTable& compared, int32_t column, int32_t row,
                 float& difference);

// Table numbers as scripts use them.
enum TableNumber : int { kFuelLo = 0, kFuelHi = 1, kIgnLo = 2, kIgnHi = 3 };
constexpr int kTableCount = 4;
// "Fuel Lo", "Fuel Hi", "Ign Lo", "Ign Hi" by table number; "" for any other number.
const char* TableNameOf(int number);
// Wherever the four tables are processed together, this is the order.
constexpr int kProcessingOrder[kTableCount] = {kIgnLo, kIgnHi, kFuelLo, kFuelHi};

// The four tables of one image, by table number, and the guard of their
// passes. Every session of the program has one set.
struct TableSet {
  TableSet() = default;
  TableSet(const TableSet&) = delete;
  TableSet& operator=(const TableSet&) = delete;

  // Clears the four tables and the guard; the tables keep their byte area and session.
  void Clear();

  // The table of a table number; nullptr for any other number.
  HexTable* ByNumber(int number) {
    return number >= 0 && number < kTableCount ? &tables[number] : nullptr;
  }

  // Decode or encode the four tables in processing order. A request made
  // while a pass of this set runs (a script asked from inside a codec) does nothing.
  void Populate();
  void WriteBack();

  HexTable tables[kTableCount];
  // True while Populate or WriteBack runs over the four tables.
  bool passInProgress = false;
};

// The tables of the program's own session, the one the user edits (the rest
// of that session is in rom/session.h). A second session, a comparison image,
// has a set of its own and is reached through that session, never through these.
TableSet& TheTables();

// The program's tables, by table number; nullptr for any other number.
HexTable* TableByNumber(int number);
HexTable& Table(TableNumber number);

// Decode or encode the program's four tables in processing order.
void PopulateTables();
void WriteBackTables();

}  // namespace korvanel
