// The program's one datalog and what it shows over the maps: the overlay of
// hit counts or a column's means, the trace, the replay's current sample, the
// preview of a fuel correction and its applying as one undo step; and the
// texts that korvanel-cli prints of it.
#pragma once

#include <cstdint>
#include <string>

#include "table/datalog.h"
#include "table/log_cells.h"
#include "table/log_overlay.h"

namespace korvanel {

// What the map pages show of the log.
enum class OverlayKind : int32_t { None, Hits, Mean };

class LogView {
 public:
  // Reads a log (see Datalog::Read), guesses its mapping and then takes the
  // one kept for this layout, if any; every overlay is recomputed. False,
  // with the failure reported (message box and detail line), when the file is
  // refused; a log opened before stays then.
  bool Open(const char* path, LogProgress progress = nullptr, void* context = nullptr);
  void Close();
  bool Active() const { return !log.Empty(); }
  const Datalog& Log() const { return log; }

  // The mapping in use; a change is kept for this layout and redraws.
  void SetMapping(const LogMapping& mapping);

  // The overlay of every map: hit counts or the means of `meanColumn`, as
  // numbers or as a shade; with or without the samples' trace.
  void SetOverlay(OverlayKind kind, OverlayCells style, int32_t meanColumn = -1);
  void SetTrace(bool on);
  OverlayKind Kind() const { return kind; }
  OverlayCells Style() const { return style; }
  int32_t MeanColumn() const { return meanColumn; }
  bool TraceShown() const { return trace; }

  // The replay: the current sample (0 to Samples() - 1), marked on every map
  // it counts for. Out-of-range positions are held at the ends.
  void SetCurrent(int64_t sample);
  int64_t Current() const { return current; }
  // Moves by `by` samples; false at an end (the position then stays there).
  bool Step(int64_t by);

  // A correction of a fuel map, shown over it as the change each cell would
  // get (percent, in the Show Differences colours) until EndPreview. False
  // with `reason` when no correction can be computed (no log, no mixture
  // column, not a fuel map).
  bool Preview(TableNumber number, const CorrectionSettings& settings, CorrectionResult& result,
               const char*& reason);
  void EndPreview();
  bool Previewing() const { return previewTable >= 0; }

  // Recomputes every overlay from the log and the maps as they are now (after
  // an image was opened or cells changed).
  void Refresh();

  // The overlay drawn over table `number`.
  const LogOverlay& OverlayOf(TableNumber number) const { return overlays[number]; }

 private:
  void Attach();
  void ComputeCells(TableNumber number);
  void ComputeTrace(TableNumber number);
  void PlaceMarker(TableNumber number);
  void KeepMapping() const;

  Datalog log;
  LogOverlay overlays[kTableCount];
  OverlayKind kind = OverlayKind::Hits;
  OverlayCells style = OverlayCells::Numbers;
  int32_t meanColumn = -1;
  bool trace = false;  // a long drive's trace hides the numbers under it: the user turns it on
  int64_t current = 0;
  int32_t previewTable = -1;
};

// The program's one log view.
LogView& TheLogView();

// Applies `result` to fuel map `number` as one undo step named "Correct Fuel
// From Log": the selected cells with enough samples take their suggested
// values, or, with no cell selected, every cell with enough samples. Returns
// how many cells changed.
int32_t ApplyCorrection(TableNumber number, const CorrectionResult& result);

// The target of a correction: a number ("14.7") or a CSV grid on the map's
// axes (read as an Import Map reads, one target AFR per cell). False with the
// message the user sees when it is neither.
bool ReadCorrectionTarget(const char* target, const HexTable& table, CorrectionSettings& settings,
                          std::string& message);

// What korvanel-cli prints.
// `log`: the file, its samples and columns, how it was read, and the mapping.
std::string FormatLogSummary(const Datalog& log);
// `hits`: the map's labels as `dump` prints them, each cell's hit count
// ("%.1f"; shares of samples between cells are fractions).
std::string FormatHits(const Datalog& log, TableNumber number);
// `logmean`: the same with each cell's mean of `column` ("%.2f"), empty for a
// cell without samples.
std::string FormatMeans(const Datalog& log, TableNumber number, int32_t column);
// The column a name (as the header has it, any letter case) or a number from
// 1 stands for; -1 for none.
int32_t LogColumnOf(const Datalog& log, const char* text);
// `correct`: "N cells changed" and what the correction used and left out.
std::string FormatCorrection(const CorrectionResult& result, int32_t changed,
                             const CorrectionSettings& settings);

}  // namespace korvanel
