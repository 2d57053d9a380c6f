// The program's datalog over its maps: overlays, replay, correction preview and apply, and the CLI's texts.
#include "app/log_view.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/cell_editing.h"
#include "host/desktop.h"
#include "platform/file_system.h"
#include "rom/session.h"
#include "rom/undo_history.h"
#include "table/grid_text.h"
#include "table/labelled_grid.h"
#include "table/number_print.h"

namespace korvanel {

namespace {

// Lays a recorded log over the program's four tables and corrects the fuel maps from it. Open
// reads a log and restores its channel mapping; Refresh then works out, per table, the cell
// values, the trace and the marker, and Attach hands these overlays to the tables, which hold
// pointers into the view. Preview puts a suggested correction in place of one table's cell values
// until EndPreview, and ApplyCorrection writes such a result into the table as one undo step. The
// remaining functions read a correction target and turn logs, cell statistics and corrections into
// text.
constexpr const char* kTableNames[kTableCount] = {"Fuel Lo", "Fuel Hi", "Ign Lo", "Ign Hi"};

// The settings key of the current layout's mapping: a layout is the folder
// its scripts are loaded from, named by a hash of its path.
std::string MappingKey() {
  // The key comes from the current directory at the time of the call, so the same log opened from
  // another directory finds another mapping. When the directory cannot be read, the hash of an
  // empty path serves as a shared key. Changing the hash or the key's format would leave mappings
  // already stored unfound.
  char directory[4096];
  if (!CurrentDirectory(directory, sizeof directory)) directory[0] = '\0';
  uint64_t hash = 1469598103934665603ull;
  for (const char* p = directory; *p; ++p) hash = (hash ^ static_cast<uint8_t>(*p)) * 1099511628211ull;
  char key[64];
  std::snprintf(key, sizeof key, "logMapping/%016llx", static_cast<unsigned long long>(hash));
  return key;
}

HexTable& EditedTable(TableNumber number) { return ProgramSession().tables.tables[number]; }

}  // namespace

LogView& TheLogView() {
  static LogView view;
  return view;
}

bool LogView::Open(const char* path, LogProgress progress, void* context) {
  // Read into a log of its own first: a file refused leaves the log open before.
  static Datalog incoming;
  std::string message;
  if (!incoming.Read(path, message, progress, context, TheDesktop().DecimalMark())) {
    ReportFailure("Failed to open log", message.c_str());
    return false;
  }
  // Only a log that was read in full gets here. The swap puts the former log into `incoming`, and
  // clearing that drops its samples instead of holding them until the next Open.
  std::swap(log, incoming);
  incoming.Clear();
  std::string kept;
  if (TheDesktop().ReadSetting(MappingKey().c_str(), kept)) ApplyMappingText(log, kept.c_str(), log.mapping);
  // Position and preview belong to the former log. They are reset before Refresh, which places the
  // marker at `current` and leaves out the cell values of a previewed table.
  current = 0;
  previewTable = -1;
  // The chosen column is kept by index, not by name, from one log to the next. If the new log has
  // too few columns it becomes -1, and a mean overlay then shows no cells.
  if (meanColumn >= log.Columns()) meanColumn = -1;
  Refresh();
  return true;
}

void LogView::Close() {
  log.Clear();
  previewTable = -1;
  current = 0;
  Attach();
}

// The mapping is stored before the redraw, and only while a log is open, as its text is made from
// that log.
void LogView::SetMapping(const LogMapping& mapping) {
  log.mapping = mapping;
  KeepMapping();
  Refresh();
}

void LogView::KeepMapping() const {
  if (Active()) TheDesktop().WriteSetting(MappingKey().c_str(), MappingText(log, log.mapping));
}

// Difference is a style that Preview alone sets, so a request for it here becomes Numbers. The
// column is not checked at this point; ComputeCells shows nothing for one out of range.
void LogView::SetOverlay(OverlayKind chosen, OverlayCells cells, int32_t column) {
  kind = chosen;
  style = cells == OverlayCells::Difference ? OverlayCells::Numbers : cells;
  meanColumn = column;
  Refresh();
}

// Nothing is computed again: ComputeTrace gathers the points even while the trace is hidden, so
// switching it on only needs the flag.
void LogView::SetTrace(bool on) {
  trace = on;
  for (LogOverlay& overlay : overlays) overlay.showTrace = on && Active();
  Attach();
}

// Clamps to the log's samples: with 10 samples, 12 becomes 9 and -3 becomes 0. An empty log has a
// last index of -1 and also gives 0.
void LogView::SetCurrent(int64_t sample) {
  const int64_t last = log.Samples() - 1;
  current = sample < 0 ? 0 : (sample > last ? (last < 0 ? 0 : last) : sample);
  for (int n = 0; n < kTableCount; ++n) PlaceMarker(static_cast<TableNumber>(n));
  Attach();
}

// True only when the whole step was made. With 10 samples, a step of 5 from sample 8 stops at 9
// and returns false, though the position did move; a step of 0 returns false as well. A replay can
// use this to notice the end.
bool LogView::Step(int64_t by) {
  const int64_t before = current;
  SetCurrent(current + by);
  return current != before && current == before + by;
}

bool LogView::Preview(TableNumber number, const CorrectionSettings& settings,
                      CorrectionResult& result, const char*& reason) {
  if (!Active()) {
    reason = "no log is open";
    return false;
  }
  if (number != kFuelLo && number != kFuelHi) {
    reason = "only the fuel maps are corrected from mixture";
    return false;
  }
  const HexTable& table = EditedTable(number);
  // A correction that cannot be computed returns before any overlay is touched, so an earlier
  // preview stays on show.
  if (!ComputeCorrection(log, table, number, settings, result, reason)) return false;
  // One table is previewed at a time, so the one before gets its ordinary cell values back.
  if (previewTable >= 0 && previewTable != number) {
    const int32_t before = previewTable;
    previewTable = -1;
    ComputeCells(static_cast<TableNumber>(before));
  }
  previewTable = number;
  LogOverlay& overlay = overlays[number];
  overlay.cells = OverlayCells::Difference;
  overlay.percent = true;
  overlay.decimals = 1;
  for (int32_t c = 0; c < kMaxTableSize; ++c)
    for (int32_t r = 0; r < kMaxTableSize; ++r) {
      // Cells past the result's size or with too few samples are marked absent, which also clears
      // what an earlier overlay left there. The others show the change in percent: 12.0 now and
      // 12.6 suggested gives 5.0. A present value of 0 has no percentage and shows 0.
      const bool enough = c < result.columns && r < result.rows && result.enough[c][r];
      const float now = table.GetValue(c, r);
      overlay.present[c][r] = enough;
      overlay.value[c][r] =
          enough && now != 0 ? (result.suggested[c][r] - now) / now * 100.0f : 0.0f;
    }
  Attach();
  return true;
}

// previewTable is -1 when nothing is previewed, so calling this without a preview does nothing.
void LogView::EndPreview() {
  if (previewTable < 0) return;
  const int32_t was = previewTable;
  previewTable = -1;
  ComputeCells(static_cast<TableNumber>(was));
  Attach();
}

// Needed after a change to the log, its mapping or a table. The previewed table keeps its
// difference cells, which ComputeCells would overwrite, but its trace and marker are still brought
// up to date.
void LogView::Refresh() {
  for (int n = 0; n < kTableCount; ++n) {
    const TableNumber number = static_cast<TableNumber>(n);
    if (n != previewTable) ComputeCells(number);
    ComputeTrace(number);
    PlaceMarker(number);
  }
  Attach();
}

// The tables get plain pointers into this view's overlays, so the view must outlive their use;
// TheLogView's static object does. Without an active log the pointers become null. Each change to
// an overlay ends here because the tables are also invalidated here.
void LogView::Attach() {
  TableSet& edited = ProgramSession().tables;
  for (int n = 0; n < kTableCount; ++n) {
    HexTable& table = edited.tables[n];
    table.overlay = Active() ? &overlays[n] : nullptr;
    table.Invalidate(false);
  }
}

// The overlay is emptied first, so the early returns leave a table without cell values rather than
// with old ones. `style` is set last, once there are values to show.
void LogView::ComputeCells(TableNumber number) {
  LogOverlay& overlay = overlays[number];
  overlay.cells = OverlayCells::None;
  overlay.percent = false;
  std::memset(overlay.present, 0, sizeof overlay.present);
  if (!Active() || kind == OverlayKind::None) return;
  if (kind == OverlayKind::Mean && (meanColumn < 0 || meanColumn >= log.Columns())) return;
  static CellStats stats;
  if (kind == OverlayKind::Hits) CountHits(log, EditedTable(number), number, stats);
  else CellMeans(log, EditedTable(number), number, meanColumn, stats);
  float low = INFINITY, high = -INFINITY;
  for (int32_t c = 0; c < stats.columns; ++c)
    for (int32_t r = 0; r < stats.rows; ++r) {
      const double w = stats.weight[c][r];
      if (!(w > 0)) continue;
      // For hits the value is the cell's weight itself; for means it is the weighted sum over the
      // weight, so a sum of 27 with weight 2 shows 13.5. Cells without weight were skipped above,
      // which also keeps the division from meeting zero.
      const float v = static_cast<float>(kind == OverlayKind::Hits ? w : stats.sum[c][r] / w);
      overlay.value[c][r] = v;
      overlay.present[c][r] = true;
      if (v < low) low = v;
      if (v > high) high = v;
    }
  // A hit scale starts at 0, a mean scale at the smallest mean found. When no cell got a value the
  // limits are still infinite and both become 0.
  overlay.low = kind == OverlayKind::Hits ? 0 : (std::isfinite(low) ? low : 0);
  overlay.high = std::isfinite(high) ? high : 0;
  overlay.decimals = kind == OverlayKind::Hits ? 0 : 2;
  overlay.cells = style;
}

// Speed and pressure must both be mapped, as they give a sample its place. The stride is rounded
// up: if the limit were 1000 points, 2500 samples would give 3499 / 1000 = 3, so at most 834
// points, while a log within the limit has stride 1. Samples that do not count for this table or
// have no place on it are skipped, so a trace may hold far fewer points.
void LogView::ComputeTrace(TableNumber number) {
  LogOverlay& overlay = overlays[number];
  overlay.traceCount = 0;
  overlay.showTrace = trace && Active();
  if (!Active() || !log.mapping.Has(LogChannel::Speed) || !log.mapping.Has(LogChannel::Pressure)) return;
  const LogAxes axes = LogAxesOf(EditedTable(number));
  // Every stride-th sample, so that a long log's trace still spans all of it.
  const int64_t stride = (log.Samples() + kMaxTracePoints - 1) / kMaxTracePoints;
  for (int64_t i = 0; i < log.Samples() && overlay.traceCount < kMaxTracePoints; i += stride) {
    if (!CountsFor(log, i, number)) continue;
    SamplePlace place;
    if (!PlaceSample(axes, log.ChannelValue(LogChannel::Pressure, i), log.ChannelValue(LogChannel::Speed, i), place))
      continue;
    overlay.trace[overlay.traceCount++] = OverlayPoint{place.column, place.row};
  }
}

// The marker is hidden first and shown again only if the current sample counts for this table and
// has a place on it, so during a replay it can vanish from one map while it stands on another.
void LogView::PlaceMarker(TableNumber number) {
  LogOverlay& overlay = overlays[number];
  overlay.showMarker = false;
  if (!Active() || current >= log.Samples() || !CountsFor(log, current, number)) return;
  SamplePlace place;
  const LogAxes axes = LogAxesOf(EditedTable(number));
  if (!PlaceSample(axes, log.ChannelValue(LogChannel::Pressure, current),
                   log.ChannelValue(LogChannel::Speed, current), place))
    return;
  overlay.marker = OverlayPoint{place.column, place.row};
  overlay.showMarker = true;
}

// `result` must have been computed for this same table. With cells selected inside the result's
// area only those are corrected; with none selected there, every cell with enough samples is.
// Returns how many cells were set, leaving out those that already had the suggested value.
int32_t ApplyCorrection(TableNumber number, const CorrectionResult& result) {
  HexTable& table = EditedTable(number);
  bool anySelected = false;
  for (int32_t c = 0; c < result.columns; ++c)
    for (int32_t r = 0; r < result.rows; ++r) anySelected = anySelected || table.IsSelected(c, r);
  int32_t changed = 0;
  {
    // The step covers exactly this block, so one undo takes back the whole correction; it has
    // ended before the table and the overlays are refreshed.
    UndoStep step("Correct Fuel From Log", UndoScope::Tables);
    for (int32_t c = 0; c < result.columns && c < table.columns; ++c)
      for (int32_t r = 0; r < result.rows && r < table.rows; ++r) {
        if (!result.enough[c][r] || (anySelected && !table.IsSelected(c, r))) continue;
        if (table.GetValue(c, r) == result.suggested[c][r]) continue;
        table.SetValue(c, r, result.suggested[c][r]);
        ++changed;
      }
  }
  table.Invalidate(true);
  TheLogView().Refresh();
  return changed;
}

// `target` is tried as a number first and read as a file's path only when it is not one. So "14.7"
// gives one target for all cells, while a path gives a table of the same size as the map.
bool ReadCorrectionTarget(const char* target, const HexTable& table, CorrectionSettings& settings,
                          std::string& message) {
  float number = 0;
  const char* reason = "";
  if (ReadCellNumber(target, std::strlen(target), false, number, reason)) {
    // Written as a negated range so that a value that is not a number fails too; both limits are
    // allowed.
    if (!(number >= 5 && number <= 30)) {
      message = std::string("Correct Fuel From Log: a target AFR of ") + target +
                " is outside 5 to 30";
      return false;
    }
    settings.targetAfr = number;
    settings.useTargetTable = false;
    return true;
  }
  std::string text;
  if (!ReadTextFile(target, "Correct Fuel From Log", text)) {
    message.clear();  // ReadTextFile has told the user
    return false;
  }
  static GridBlock block;
  GridError error;
  if (!ReadGrid(text.data(), text.size(), table.columns, table.rows, block, error)) {
    message = GridErrorMessage("Correct Fuel From Log", error);
    return false;
  }
  // The check runs column by column, so the cell named in the message is the first bad one in that
  // order, counted from 1. Cells before it are already in settings.target by then, but
  // useTargetTable is switched on only after the last cell has passed.
  for (int32_t c = 0; c < table.columns; ++c)
    for (int32_t r = 0; r < table.rows; ++r) {
      if (!block.present[c][r] || !(block.values[c][r] >= 5 && block.values[c][r] <= 30)) {
        char where[160];
        std::snprintf(where, sizeof where,
                      "Correct Fuel From Log: the target table has no AFR from 5 to 30 for row %d, column %d",
                      r + 1, c + 1);
        message = where;
        return false;
      }
      settings.target[c][r] = block.values[c][r];
    }
  settings.useTargetTable = true;
  return true;
}

std::string FormatLogSummary(const Datalog& log) {
  const LogReadNotes& notes = log.Notes();
  char line[512];
  std::string text;
  const char* separator = notes.separator == '\t' ? "tab" : (notes.separator == ';' ? "semicolon" : "comma");
  std::snprintf(line, sizeof line, "%s: %lld samples, %d columns, %s separated, decimal %s%s\n",
                log.Path().c_str(), static_cast<long long>(log.Samples()), log.Columns(), separator,
                notes.convention.decimal == ',' ? "comma" : "point",
                notes.convention.assumed ? " (the text did not tell: the locale's)" : "");
  text += line;
  const LogMapping& mapping = log.mapping;
  for (int32_t i = 0; i < kLogChannelCount; ++i) {
    const LogChannel channel = static_cast<LogChannel>(i);
    // A channel without a column gives a negative index and prints as "none". Others are printed
    // counted from 1, the numbering that LogColumnOf accepts.
    const int32_t column = mapping.ColumnOf(channel);
    std::string unit;
    if (channel == LogChannel::Pressure) unit = std::string(" (") + PressureUnitName(mapping.pressureUnit) + ")";
    if (channel == LogChannel::Mixture) {
      char ratio[48];
      std::snprintf(ratio, sizeof ratio, " (lambda x %.4g)", mapping.stoichiometric);
      unit = mapping.mixtureUnit == MixtureUnit::Lambda ? ratio : " (AFR)";
    }
    if (column >= 0)
      std::snprintf(line, sizeof line, "%s: column %d \"%s\"%s\n", ChannelName(channel), column + 1,
                    log.Name(column), unit.c_str());
    else
      std::snprintf(line, sizeof line, "%s: none\n", ChannelName(channel));
    text += line;
  }
  if (notes.notNumbers > 0) {
    std::snprintf(line, sizeof line, "%lld fields are not numbers (the first: line %lld, field %d)\n",
                  static_cast<long long>(notes.notNumbers), static_cast<long long>(notes.firstBadLine),
                  notes.firstBadField);
    text += line;
  }
  if (notes.shortLines > 0) {
    std::snprintf(line, sizeof line, "%lld lines have fewer fields than the header\n",
                  static_cast<long long>(notes.shortLines));
    text += line;
  }
  if (notes.longLines > 0) {
    std::snprintf(line, sizeof line, "%lld lines have more fields than the header (those were ignored)\n",
                  static_cast<long long>(notes.longLines));
    text += line;
  }
  if (notes.lastLineCut) text += "the last line was incomplete and was left out\n";
  return text;
}

std::string FormatHits(const Datalog& log, TableNumber number) {
  const HexTable& table = EditedTable(number);
  static CellStats stats;
  CountHits(log, table, number, stats);
  // `stats` is static, so the lambda reads it without a capture. Each call of FormatHits fills it
  // afresh, which makes the function unfit for use from two threads at once.
  std::string text = LabelledGrid(table, [](int32_t c, int32_t r, char* field, size_t capacity) {
    if (c < stats.columns && r < stats.rows) PrintNumber(field, capacity, "%.1f", stats.weight[c][r]);
  });
  char line[160];
  std::snprintf(line, sizeof line, "%s: %lld samples placed, %lld off the map\n", kTableNames[number],
                static_cast<long long>(stats.placed), static_cast<long long>(stats.outside));
  return text + line;
}

std::string FormatMeans(const Datalog& log, TableNumber number, int32_t column) {
  const HexTable& table = EditedTable(number);
  static CellStats stats;
  CellMeans(log, table, number, column, stats);
  // A cell without weight has no mean, so nothing is printed into its field; this also avoids
  // dividing by zero.
  return LabelledGrid(table, [](int32_t c, int32_t r, char* field, size_t capacity) {
    if (c < stats.columns && r < stats.rows && stats.weight[c][r] > 0)
      PrintNumber(field, capacity, "%.2f", stats.sum[c][r] / stats.weight[c][r]);
  });
}

// Names come before numbers: a column titled "3" is found by its title even if it is not the
// third. Case is ignored for the letters A to Z only, and of several columns with the same name
// the first wins. Returns -1 when nothing fits.
int32_t LogColumnOf(const Datalog& log, const char* text) {
  for (int32_t c = 0; c < log.Columns(); ++c) {
    const char* name = log.Name(c);
    size_t i = 0;
    for (; name[i] && text[i]; ++i) {
      const char a = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] + 32) : name[i];
      const char b = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
      if (a != b) break;
    }
    if (name[i] == '\0' && text[i] == '\0') return c;
  }
  // The text must be a number to its very end and lie between 1 and the column count: "3" gives
  // index 2, while "3x" and "0" are refused.
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  if (end != text && *end == '\0' && number >= 1 && number <= log.Columns())
    return static_cast<int32_t>(number - 1);
  return -1;
}

std::string FormatCorrection(const CorrectionResult& result, int32_t changed,
                             const CorrectionSettings& settings) {
  // Counts only cells that also had enough samples, so the number held at the limit refers to the
  // same cells as cellsWithEnough.
  int32_t limited = 0;
  for (int32_t c = 0; c < result.columns; ++c)
    for (int32_t r = 0; r < result.rows; ++r) limited += result.enough[c][r] && result.limited[c][r] ? 1 : 0;
  char text[512];
  std::snprintf(text, sizeof text,
                "%d cells changed (%d cells with at least %d samples, %d within their noise, %d held at %.4g%%)\n"
                "%lld samples used; left out: %lld in transients, %lld cold, %lld outside the "
                "sensor's range, %lld off the map\n",
                changed, result.cellsWithEnough, settings.minSamples, result.withinNoise, limited,
                settings.limitPercent,
                static_cast<long long>(result.used), static_cast<long long>(result.transient),
                static_cast<long long>(result.cold), static_cast<long long>(result.sensor),
                static_cast<long long>(result.outside));
  return text;
}

}  // namespace korvanel
