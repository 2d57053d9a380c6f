// The layout report: the maps and axes as the scripts place them, and a trial save on a copy.
#include "app/layout_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/headless_desktop.h"
#include "rom/map_codecs.h"
#include "rom/session.h"
#include "script/script_engine.h"

namespace korvanel {
namespace {

// The most a map holds each way.
constexpr int64_t kLargestMapSide = kMaxTableSize;
// At most this many runs of bytes "save" writes are listed.
constexpr size_t kListedSaveRuns = 32;

std::string Hex(int64_t address) {
  char text[32];
  if (address < 0) std::snprintf(text, sizeof text, "-0x%04llX", static_cast<unsigned long long>(-address));
  else std::snprintf(text, sizeof text, "0x%04llX", static_cast<unsigned long long>(address));
  return text;
}

std::string Span(int64_t first, int64_t last) { return first == last ? Hex(first) : Hex(first) + "-" + Hex(last); }

std::string Described(const PlacedRange& range) {
  return std::string(range.name) + " (" + (range.size > 0 ? Span(range.first, range.Last()) : Hex(range.first)) + ")";
}

// A size the scripts give, kept to what a map can have for working out ranges.
int64_t Side(int32_t answer) { return std::clamp<int64_t>(answer, 0, kLargestMapSide); }

PlacedRange Place(Session& session, const char* name, const char* function, bool map, int64_t columns,
                  int64_t rows, bool fuel) {
  PlacedRange range;
  range.name = name;
  range.function = function;
  range.map = map;
  range.first = AskWhole(session, function);
  range.columns = columns;
  range.rows = rows;
  range.fuel = fuel;
  range.size = fuel ? FuelLayout{range.first, columns, rows}.Size() : columns * rows;
  char place[512];
  if (Engine().DefinitionPlace(function, place, sizeof place)) range.place = place;
  return range;
}

void Warn(LayoutReport& report, const PlacedRange& about, const std::string& text) {
  report.warnings.push_back((about.place.empty() ? std::string("(layout):0") : about.place) + ": " + text);
}

// The session that "save" runs in for the report, made once.
Session& TrialSession() {
  static std::unique_ptr<Session> trial;
  if (!trial) trial = std::make_unique<Session>();
  return *trial;
}

// The edited image, its tables' sizes, maps and values, into `trial`.
void CopyInto(Session& trial, const Session& edited) {
  std::memcpy(trial.image.data, edited.image.data, sizeof trial.image.data);
  for (int number = 0; number < kTableCount; ++number) {
    const HexTable& from = edited.tables.tables[number];
    HexTable& to = trial.tables.tables[number];
    to.SetCodec(from.codec);
    to.SetSource(from.source, from.columns, from.rows);
    std::memcpy(to.cellValues, from.cellValues, sizeof to.cellValues);
  }
}

// Runs "save" on a copy as Save would (the maps encoded before it, settled by
// a second encode, and after it) and records the image bytes it changed.
void TrialSave(Session& edited, LayoutReport& report) {
  static uint8_t before[kImageSize];
  static uint8_t after[kImageSize];
  static uint8_t written[kImageSize];
  static HeadlessDesktop quiet;
  Session& trial = TrialSession();
  CopyInto(trial, edited);
  Desktop* shown = &TheDesktop();
  InstallDesktop(&quiet);
  {
    ScriptAction action;
    // Each encode chooses the fuel multipliers afresh; the second leaves the
    // bytes that every later encode writes again.
    trial.tables.WriteBack();
    trial.tables.WriteBack();
    std::memcpy(before, trial.image.data, kImageSize);
    // The writes of "save" count even where they leave a byte as it was (a
    // checksum that is right already); the maps' encode inside it does not.
    std::memset(written, 0, sizeof written);
    trial.image.writeMarks = written;
    trial.image.marksPaused = &trial.tables.passInProgress;
    HostCall(trial, "save");
    trial.image.writeMarks = nullptr;
    trial.image.marksPaused = nullptr;
    std::memcpy(after, trial.image.data, kImageSize);
  }
  InstallDesktop(shown);
  // Bytes changed by what writes the image without the marks (an import, the
  // assembler) count too.
  for (int64_t at = 0; at < kImageSize; ++at) {
    if (before[at] == after[at] && written[at] == 0) continue;
    if (!report.saveWrites.empty() && report.saveWrites.back().second == at - 1) report.saveWrites.back().second = at;
    else report.saveWrites.emplace_back(at, at);
  }
}

void WarnOfPlacing(LayoutReport& report) {
  for (const PlacedRange& range : report.ranges) {
    if (range.size <= 0) continue;
    if (range.first < 0) {
      Warn(report, range, Described(range) + " starts before the image's first byte 0x0000: bytes before it read as 0 and are never saved");
    } else if (range.Last() >= kImageSize) {
      Warn(report, range, Described(range) + " runs past the image's last byte 0x7FFF: bytes past it read as 0 and "
                          "edits there are never saved");
    }
  }
  for (size_t i = 0; i < report.ranges.size(); ++i) {
    for (size_t j = i + 1; j < report.ranges.size(); ++j) {
      const PlacedRange& a = report.ranges[i];
      const PlacedRange& b = report.ranges[j];
      if ((!a.map && !b.map) || a.size <= 0 || b.size <= 0) continue;  // axes are only read: they may share
      const int64_t first = std::max(a.first, b.first);
      const int64_t last = std::min(a.Last(), b.Last());
      if (first > last) continue;
      const char* why = a.map && b.map ? "saving writes one map over the other"
                                       : "editing the map changes the axis";
      Warn(report, b, Described(b) + " overlaps " + Described(a) + " at " + Span(first, last) + ": " + why);
    }
  }
}

void WarnOfSaveWrites(LayoutReport& report, const PlacedRange& save) {
  for (const auto& [first, last] : report.saveWrites) {
    for (const PlacedRange& range : report.ranges) {
      if (range.size <= 0) continue;
      const int64_t from = std::max(first, range.first);
      const int64_t to = std::min(last, range.Last());
      if (from > to) continue;
      Warn(report, save, "\"save\" writes " + Span(from, to) + ", inside " + Described(range) + ": " +
                             (range.map ? "the map is encoded after \"save\", so what \"save\" wrote there is lost"
                                        : "the axis reads it as labels"));
    }
  }
}

}  // namespace

LayoutReport MakeLayoutReport(Session& edited) {
  ScriptAction action;  // one budget for all the questions and the trial save
  LayoutReport report;
  const int32_t lowColumns = AskWhole(edited, "getlofuelx");
  const int32_t lowRows = AskWhole(edited, "getlofuely");
  const int32_t highColumns = AskWhole(edited, "gethifuelx");
  const int32_t highRows = AskWhole(edited, "gethifuely");
  const int64_t lx = Side(lowColumns), ly = Side(lowRows), hx = Side(highColumns), hy = Side(highRows);
  report.ranges.push_back(Place(edited, "Fuel Lo", "getlofuel", true, lx, ly, true));
  report.ranges.push_back(Place(edited, "Fuel Hi", "gethifuel", true, hx, hy, true));
  report.ranges.push_back(Place(edited, "Ign Lo", "getloign", true, lx, ly, false));
  report.ranges.push_back(Place(edited, "Ign Hi", "gethiign", true, hx, hy, false));
  report.ranges.push_back(Place(edited, "Low-cam rpm axis", "getlorpm", false, 1, ly, false));
  report.ranges.push_back(Place(edited, "High-cam rpm axis", "gethirpm", false, 1, hy, false));
  report.ranges.push_back(Place(edited, "Pressure axis", "getmapscl", false, std::max(lx, hx), 1, false));
  const struct {
    const char* function;
    int32_t answer;
    const char* what;
  } sizes[] = {{"getlofuelx", lowColumns, "columns"}, {"getlofuely", lowRows, "rows"},
               {"gethifuelx", highColumns, "columns"}, {"gethifuely", highRows, "rows"}};
  for (const auto& size : sizes) {
    if (size.answer >= 0 && size.answer <= kLargestMapSide) continue;
    PlacedRange about;
    char place[512];
    if (Engine().DefinitionPlace(size.function, place, sizeof place)) about.place = place;
    Warn(report, about, std::string("'") + size.function + "' gives " + std::to_string(size.answer) + " " + size.what +
                            ": a map has 0 to 32, so the tables keep " +
                            std::to_string(Side(size.answer)));
  }
  WarnOfPlacing(report);
  PlacedRange save;
  save.name = "save";
  char place[512];
  report.saveDefined = Engine().DefinitionPlace("save", place, sizeof place);
  if (report.saveDefined) {
    save.place = place;
    TrialSave(edited, report);
    WarnOfSaveWrites(report, save);
  }
  return report;
}

std::string FormatLayoutReport(const LayoutReport& report) {
  std::string text;
  char line[512];
  for (const PlacedRange& range : report.ranges) {
    std::string where = range.size > 0 ? Span(range.first, range.Last()) : Hex(range.first) + " (no bytes)";
    std::string shape;
    if (range.map) {
      shape = std::to_string(range.columns) + " x " + std::to_string(range.rows) + " cells";
      if (range.fuel) {
        const FuelLayout layout{range.first, range.columns, range.rows};
        shape += ", multipliers " + (range.columns > 0 ? Span(layout.Multiplier(0), layout.Multiplier(range.columns - 1))
                                                        : std::string("none"));
      }
    } else {
      shape = std::to_string(range.size) + " bytes";
    }
    std::snprintf(line, sizeof line, "%-18s %-15s %-44s %s (%s)\n", range.name, where.c_str(), shape.c_str(),
                  range.function, range.place.empty() ? "not defined" : range.place.c_str());
    text += line;
  }
  if (!report.saveDefined) {
    text += "\"save\" is not defined: nothing writes into the image at Save but the maps' encode\n";
  } else if (report.saveWrites.empty()) {
    text += "\"save\" writes no byte of the image besides the maps' encode\n";
  } else {
    text += "\"save\" writes";
    for (size_t i = 0; i < report.saveWrites.size() && i < kListedSaveRuns; ++i)
      text += (i ? ", " : " ") + Span(report.saveWrites[i].first, report.saveWrites[i].second);
    if (report.saveWrites.size() > kListedSaveRuns)
      text += " and " + std::to_string(report.saveWrites.size() - kListedSaveRuns) + " more runs";
    text += "\n";
  }
  if (report.warnings.empty()) text += "No warnings.\n";
  for (const std::string& warning : report.warnings) text += warning + "\n";
  return text;
}

}  // namespace korvanel
