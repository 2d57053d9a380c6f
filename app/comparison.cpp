// The comparison image: loading it under its own session, what differs, taking cells across.
#include "app/comparison.h"

#include <algorithm>
#include <cstdio>

#include "app/document.h"
#include "app/undo_commands.h"
#include "host/desktop.h"
#include "platform/file_system.h"
#include "rom/map_codecs.h"
#include "rom/undo_history.h"
#include "script/script_engine.h"

namespace korvanel {

// Holds one second image in its own session and measures the edited image against it. Loading
// fills that session, points its tables at their maps, marks the cells a short file does not reach
// and then links each edited table to its counterpart, which the counting, reporting and taking
// functions below rely on. Cell differences are found table by table through CellDiffers, while
// byte differences come from a scan of both images that skips the edited image's maps. The query
// functions check Active() first, since the compared session exists only after a load has been
// tried.
Comparison& TheComparison() {
  static Comparison comparison;
  return comparison;
}

bool Comparison::Load(const char* chosen) {
  // The session is made once and reused by later loads, so the pointers that Attach hands to the
  // edited tables stay valid when another file is loaded.
  if (!session) session = std::make_unique<Session>();
  // Read into a second buffer first: a file that cannot be read leaves the
  // comparison that was loaded before as it was.
  static uint8_t bytes[kImageSize];
  FileError error;
  int32_t count = 0;
  FileHandle file = kNoFile;
  bool read = ReadImageFile(chosen, bytes, count, file, error);
  // Closed before the result is looked at, so the failing path does not keep the file open either.
  CloseFile(file);
  if (!read) {
    ReportFileFailure("Failed to open", chosen, error.text);
    return false;
  }
  session->Reset();  // zero beyond what the file holds
  std::copy(bytes, bytes + count, session->image.data);
  {
    // The layout's answers, the built-ins they call and the codecs all work
    // in the compared session: they read the compared bytes.
    ScriptAction action;
    for (int number = 0; number < kTableCount; ++number)
      session->tables.tables[number].SetCodec(ProgramSession().tables.tables[number].codec);
    PointTablesAtMaps(*session);
  }
  // Must follow PointTablesAtMaps: the marking works from each table's source, columns and rows.
  MarkUncovered(count);
  path = chosen;
  // A larger file is compared in its first 32,768 bytes, as a whole image.
  fileSize = count;
  active = true;
  Attach(true);
  const std::string note = SizeNote();
  if (!note.empty()) {
    const std::string detail = path + ": " + note;
    TheDesktop().ShowStatusDetail(detail.c_str());
  }
  return true;
}

// Flags the cells whose bytes lie at or past the end of the file, where the image holds only
// zeros. With a count of 16384, a cell at address 16383 is held and one at 16384 is uncovered. A
// fuel cell also needs its column's multiplier to be inside the file.
void Comparison::MarkUncovered(int32_t count) {
  for (int number = 0; number < kTableCount; ++number) {
    HexTable& table = session->tables.tables[number];
    const bool fuel = number == kFuelLo || number == kFuelHi;
    const FuelLayout layout{table.source, table.columns, table.rows};
    // Runs over the full array, not just the used size, so that flags left by an earlier load with
    // other table sizes are cleared.
    for (int32_t c = 0; c < kMaxTableSize; ++c)
      for (int32_t r = 0; r < kMaxTableSize; ++r) {
        const bool inside = c < table.columns && r < table.rows;
        const bool held = layout.Cell(c, r) < count && (!fuel || layout.Multiplier(c) < count);
        table.uncovered[c][r] = inside && !held;
      }
  }
}

std::string Comparison::SizeNote() const {
  if (fileSize < 0 || fileSize == kImageSize) return "";
  char note[160];
  FormatSizeNote(fileSize, note, sizeof note);
  return std::string(note) + "; cells beyond it are not compared";
}

// The session and its image stay allocated; only the links from the edited tables are removed.
void Comparison::Stop() {
  if (!active) return;  // nothing to drop, nothing to repaint
  active = false;
  Attach(false);
}

// The choice is remembered even while nothing is compared, and the next Load applies it through
// Attach.
void Comparison::SetShowDifferences(bool on) {
  showDifferences = on;
  Attach(active);
}

void Comparison::Attach(bool on) {
  TableSet& edited = ProgramSession().tables;
  for (int number = 0; number < kTableCount; ++number) {
    HexTable& table = edited.tables[number];
    // The session is touched only when `on` is true, because SetShowDifferences can get here
    // before any load has created it.
    table.compared = on ? &session->tables.tables[number] : nullptr;
    table.showDifferences = on && showDifferences;
    table.Invalidate(true);
  }
}

// Walks the edited table's size and leaves it to CellDiffers to judge each pair. A result of 0 can
// mean equal tables or no active comparison.
int32_t CountDifferingCells(TableNumber number) {
  const Comparison& comparison = TheComparison();
  if (!comparison.Active()) return 0;
  const HexTable& table = ProgramSession().tables.tables[number];
  const HexTable& compared = comparison.TableOf(number);
  int32_t count = 0;
  float difference = 0;
  for (int32_t r = 0; r < table.rows; ++r)
    for (int32_t c = 0; c < table.columns; ++c) count += CellDiffers(table, compared, c, r, difference) ? 1 : 0;
  return count;
}

bool SizesDiffer(TableNumber number) {
  const Comparison& comparison = TheComparison();
  if (!comparison.Active()) return false;
  const HexTable& table = ProgramSession().tables.tables[number];
  const HexTable& compared = comparison.TableOf(number);
  return table.columns != compared.columns || table.rows != compared.rows;
}

namespace {

// The runs of image bytes that belong to the edited image's maps: each table's
// cells as the table holds them and, for a fuel map, its cells and multiplier
// row where the decoder reads them (both, since a resized table differs).
struct MapSpans {
  // Two spans per table are enough: EditedMapSpans adds two for a fuel map and one for any other
  // table. Add does not check the count against this, so a third span per table needs a larger
  // capacity.
  static constexpr int kCapacity = 2 * kTableCount;
  int64_t first[kCapacity] = {};
  int64_t end[kCapacity] = {};
  int count = 0;

  void Add(int64_t from, int64_t size) {
    if (size <= 0) return;
    first[count] = from;
    end[count] = from + size;
    ++count;
  }
  // Spans are half-open and may overlap, as a fuel map's two usually would, since only membership
  // is asked.
  bool Holds(int32_t address) const {
    for (int i = 0; i < count; ++i)
      if (address >= first[i] && address < end[i]) return true;
    return false;
  }
};

MapSpans EditedMapSpans() {
  MapSpans spans;
  const TableSet& tables = ProgramSession().tables;
  for (const HexTable& table : tables.tables) {
    FuelLayout fuel;
    if (DecodedFuelLayout(table, fuel)) {
      spans.Add(fuel.map, fuel.Size());
      spans.Add(table.source, FuelLayout{table.source, table.columns, table.rows}.Size());
    } else {
      // Widened to 64 bits before the multiplication, so the product is not computed in 32 bits.
      spans.Add(table.source, int64_t{table.columns} * table.rows);
    }
  }
  return spans;
}

}  // namespace

// Gathers neighbouring differing bytes outside the maps into ranges with inclusive ends. If 0x10,
// 0x11 and 0x13 differ, the result is 0x10-0x11 and 0x13-0x13. A map byte ends a run even when it
// differs too.
int32_t DifferingByteRanges(ByteRange* ranges, int32_t capacity) {
  const Comparison& comparison = TheComparison();
  if (!comparison.Active()) return 0;
  const uint8_t* mine = ProgramSession().image.data;
  const uint8_t* theirs = comparison.ImageOf().data;
  const MapSpans maps = EditedMapSpans();
  int32_t found = 0;
  for (int32_t at = 0; at < kImageSize; ++at) {
    if (mine[at] == theirs[at] || maps.Holds(at)) continue;
    int32_t last = at;
    while (last + 1 < kImageSize && mine[last + 1] != theirs[last + 1] && !maps.Holds(last + 1)) ++last;
    // Counting goes on after the array is full, so the return value can exceed `capacity`; a null
    // array with capacity 0 just counts.
    if (found < capacity) ranges[found] = ByteRange{at, last};
    ++found;
    at = last;
  }
  return found;
}

int32_t TakeFromComparison(TableNumber number) {
  const Comparison& comparison = TheComparison();
  if (!comparison.Active()) {
    ReportFailure(nullptr, "nothing is compared: File > Compare With... loads an image to take from");
    return 0;
  }
  HexTable& table = ProgramSession().tables.tables[number];
  const HexTable& compared = comparison.TableOf(number);
  int32_t changed = 0;
  {
    // The inner block ends the undo step before the repaint and the page refresh.
    UndoStep step("Take From Comparison");
    float difference = 0;
    for (int32_t r = 0; r < table.rows; ++r)
      for (int32_t c = 0; c < table.columns; ++c)
        if (table.IsSelected(c, r) && CellDiffers(table, compared, c, r, difference)) {
          table.cellValues[c][r] = compared.cellValues[c][r];
          ++changed;
        }
  }
  table.Invalidate(false);
  RefreshPages();
  return changed;
}

// Lists size mismatches and differing cells per table, then the byte ranges, then a totals line.
// Row and column numbers count from 0, unlike the messages for imported files.
std::string FormatDiff() {
  const Comparison& comparison = TheComparison();
  if (!comparison.Active()) return "Nothing is compared.\n";
  std::string out;
  char line[256];
  int32_t cells = 0;
  for (int number = 0; number < kTableCount; ++number) {
    const HexTable& table = ProgramSession().tables.tables[number];
    const HexTable& compared = comparison.TableOf(static_cast<TableNumber>(number));
    if (SizesDiffer(static_cast<TableNumber>(number))) {
      std::snprintf(line, sizeof line,
                    "%s: %d x %d here, %d x %d compared; only the common cells are compared\n",
                    TableNameOf(number), table.columns, table.rows, compared.columns, compared.rows);
      out += line;
    }
    float difference = 0;
    for (int32_t r = 0; r < table.rows; ++r) {
      for (int32_t c = 0; c < table.columns; ++c) {
        if (!CellDiffers(table, compared, c, r, difference)) continue;
        ++cells;
        AxisLabel rowText, columnText;
        const char* rowLabel = table.RowLabelText(r, rowText);
        std::string columnLabel = table.codec.ColumnLabel ? table.ColumnLabelText(c, columnText) : "";
        // `columnText.psi` is meaningful only after ColumnLabelText has filled it in, hence the
        // order; a table without column labels gets no unit.
        if (table.codec.ColumnLabel) columnLabel += columnText.psi ? " psi" : " In/Hg";
        std::snprintf(line, sizeof line, "%s\t%d (%s)\t%d (%s)\t%.2f\t%.2f\n", TableNameOf(number), r,
                      rowLabel ? rowLabel : "", c, columnLabel.c_str(), static_cast<double>(table.cellValues[c][r]),
                      static_cast<double>(compared.cellValues[c][r]));
        out += line;
      }
    }
  }
  const std::string bytes = FormatByteDifferences();
  const int32_t ranges = DifferingByteRanges(nullptr, 0);
  // With no ranges, `bytes` holds a sentence instead of a list, so it is left out and the totals
  // line reports the zero.
  if (ranges > 0) {
    size_t start = 0;
    while (start < bytes.size()) {
      // Each line of the byte report ends in a newline, so the search finds one for every line,
      // including the closing "more ranges" line.
      size_t end = bytes.find('\n', start);
      out += "bytes " + bytes.substr(start, end - start + 1);
      start = end + 1;
    }
  }
  std::snprintf(line, sizeof line, "%d cell%s and %d byte range%s differ\n", static_cast<int>(cells),
                cells == 1 ? "" : "s", static_cast<int>(ranges), ranges == 1 ? "" : "s");
  return out + line;
}

// Writes one line per range, the edited bytes before the compared ones, such as "0x0100-0x0101: 0A
// 0B / 0C 0D".
std::string FormatByteDifferences() {
  constexpr int32_t kShownRanges = 256;
  constexpr int32_t kShownBytes = 8;  // of each range; longer ones end in "..."
  static ByteRange ranges[kShownRanges];
  const int32_t total = DifferingByteRanges(ranges, kShownRanges);
  // The total is also 0 when nothing is compared, so the compared image is not read below in that
  // case.
  if (total == 0) return "No bytes outside the maps differ.\n";
  const uint8_t* mine = ProgramSession().image.data;
  const uint8_t* theirs = TheComparison().ImageOf().data;
  std::string report;
  char text[64];
  auto bytesOf = [&](const uint8_t* image, const ByteRange& range) {
    // A range of ten bytes shows its first eight and then "..."; one of exactly eight is shown
    // whole.
    for (int32_t at = range.first; at <= range.last && at < range.first + kShownBytes; ++at) {
      std::snprintf(text, sizeof text, at == range.first ? "%02X" : " %02X", image[at]);
      report += text;
    }
    if (range.last - range.first + 1 > kShownBytes) report += " ...";
  };
  for (int32_t i = 0; i < total && i < kShownRanges; ++i) {
    std::snprintf(text, sizeof text, "0x%04X-0x%04X: ", ranges[i].first, ranges[i].last);
    report += text;
    bytesOf(mine, ranges[i]);
    report += " / ";
    bytesOf(theirs, ranges[i]);
    report += '\n';
  }
  // The total counts ranges that did not fit the array: 300 found gives "(44 more ranges)".
  if (total > kShownRanges) {
    std::snprintf(text, sizeof text, "(%d more ranges)\n", static_cast<int>(total - kShownRanges));
    report += text;
  }
  return report;
}

}  // namespace korvanel
