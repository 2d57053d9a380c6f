// What a log shows over a map: a number or a shade per cell (hit counts, the
// mean of a column, a correction's preview), the trace of the samples, and
// the replay's current sample; drawn over the grid, graph and 3D views.
#pragma once

#include <cstdint>

#include "table/canvas.h"
#include "table/hex_table.h"

namespace korvanel {

enum class OverlayCells : int32_t {
  None,        // the map's own cells
  Numbers,     // each cell shows its overlay number instead of its value
  Shade,       // each cell keeps its value, coloured by its overlay number
  Difference,  // a correction's preview: the number as a change, in the Show Differences colours
};

// A place on the map in fractional cell indexes (see log_cells.h).
struct OverlayPoint {
  float column = 0, row = 0;
};

// The trace holds at most this many points: a longer log is drawn through
// evenly spaced samples of it, which a window cannot tell apart.
constexpr int32_t kMaxTracePoints = 4096;

struct LogOverlay {
  OverlayCells cells = OverlayCells::None;
  float value[kMaxTableSize][kMaxTableSize] = {};  // [column][row]
  bool present[kMaxTableSize][kMaxTableSize] = {};  // cells without samples show nothing
  float low = 0, high = 0;  // the shade's range: low pale, high full
  int32_t decimals = 0;     // of the numbers shown
  bool percent = false;     // Difference: the numbers are percent changes
  // The samples' path, in log order.
  bool showTrace = false;
  OverlayPoint trace[kMaxTracePoints];
  int32_t traceCount = 0;
  // The replay's current sample.
  bool showMarker = false;
  OverlayPoint marker;
};

// Shades of the overlay: pale yellow for the low end to deep green for the high.
ColourValue OverlayShade(const LogOverlay& overlay, float value);
constexpr ColourValue kTraceColour = MakeColour(30, 60, 200);
constexpr ColourValue kMarkerColour = MakeColour(255, 0, 255);
constexpr ColourValue kOverlayBackground = MakeColour(255, 255, 230);  // Numbers: cells without samples

// Drawn by the views over their own passes: the grid over its data cells (the
// headers then cover what scrolls under them), the graph over its curves, the
// 3D view over its surface. Each draws nothing for a table without overlay.
void PaintGridOverlay(const HexTable& table, Canvas& canvas);
void PaintGraphOverlay(const HexTable& table, Canvas& canvas);
class SurfaceProjection;
void PaintSurfaceOverlay(const HexTable& table, const SurfaceProjection& projection, Canvas& canvas);

// Where a place lands in the graph and in the grid, in client pixels.
Point GridPoint(const HexTable& table, const OverlayPoint& place);

}  // namespace korvanel
