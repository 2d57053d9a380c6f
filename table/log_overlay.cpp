// Drawing a log over the grid, graph and 3D views: cell numbers or shades, the trace and the replay marker.
#include "table/log_overlay.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "table/surface_view.h"
#include "table/table_paint.h"

namespace korvanel {

namespace {

// Room for one cell's text with its terminator; FormatOverlay passes this size to snprintf, which
// cuts a longer number short rather than overrunning the buffer.
constexpr int kTextCapacity = 32;
constexpr int32_t kTextDrop = 2;
constexpr int32_t kMarkerHalf = 5;  // the replay marker is 11 pixels square
constexpr int32_t kMarkerFrame = 3;  // and the cell it is nearest to is framed this thick
// Points of the trace handed to the canvas at once.
constexpr int32_t kTraceChunk = 256;

// The right and bottom edges are exclusive, one pixel past the cell, which is why the frames below
// subtract 1 from them.
Rect CellRect(const HexTable& table, int32_t column, int32_t row) {
  int32_t left = kFirstCellX + kCellWidth * column + table.scrollX;
  int32_t top = kFirstCellY + kCellHeight * row + table.scrollY;
  return Rect{left, top, left + kCellWidth, top + kCellHeight};
}

int32_t Rounded(float v) { return static_cast<int32_t>(std::lround(v)); }

// The overlay number as the cell shows it.
void FormatOverlay(const LogOverlay& overlay, float value, char* text, int capacity) {
  // Only a difference in percent carries a forced sign. The value is printed unscaled: 2.5 with
  // one decimal reads "+2.5%".
  if (overlay.cells == OverlayCells::Difference && overlay.percent)
    std::snprintf(text, static_cast<size_t>(capacity), "%+.*f%%", overlay.decimals, static_cast<double>(value));
  else
    std::snprintf(text, static_cast<size_t>(capacity), "%.*f", overlay.decimals, static_cast<double>(value));
}

// A frame in the selection's colour, two pixels inside the cell, so that the
// cells a correction would change stay visible under any overlay.
void SelectionFrame(Canvas& canvas, const Rect& cell) {
  for (int32_t inset = 1; inset <= 2; ++inset) {
    const int32_t l = cell.left + inset, t = cell.top + inset, r = cell.right - 1 - inset,
                  b = cell.bottom - 1 - inset;
    canvas.Line(Point{l, t}, Point{r, t}, kSelectedColour);
    canvas.Line(Point{r, t}, Point{r, b}, kSelectedColour);
    canvas.Line(Point{r, b}, Point{l, b}, kSelectedColour);
    canvas.Line(Point{l, b}, Point{l, t}, kSelectedColour);
  }
}

void Marker(Canvas& canvas, Point at) {
  canvas.Rectangle(Rect{at.x - kMarkerHalf, at.y - kMarkerHalf, at.x + kMarkerHalf + 1,
                        at.y + kMarkerHalf + 1},
                   kMarkerColour);
}

// The trace through `place`-to-pixel `toPixel`, in chunks.
template <typename ToPixel>
void Trace(const LogOverlay& overlay, Canvas& canvas, ToPixel toPixel) {
  Point points[kTraceChunk];
  int32_t n = 0;
  for (int32_t i = 0; i < overlay.traceCount; ++i) {
    // A refused place leaves n alone, so its slot is reused and the line runs straight from the
    // last accepted point to the next one.
    if (!toPixel(overlay.trace[i], points[n])) continue;
    if (++n == kTraceChunk) {
      canvas.Polyline(points, n, kTraceColour);
      // Without this carried point there would be a gap between pieces. A trace of 300 accepted
      // points goes out as 256, then as 45: the carried one and the 44 left.
      points[0] = points[n - 1];  // the next piece starts where this one ends
      n = 1;
    }
  }
  if (n > 1) canvas.Polyline(points, n, kTraceColour);
}

// The largest magnitude among present cells, whatever its sign, or 0 when no cell is present. A
// NaN fails the comparison and is passed over.
double Largest(const LogOverlay& overlay, int32_t columns, int32_t rows) {
  double largest = 0;
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r)
      if (overlay.present[c][r] && std::fabs(overlay.value[c][r]) > largest)
        largest = std::fabs(overlay.value[c][r]);
  return largest;
}

// Each row's engine speed as the graph places it, asked once per paint.
void RowSpeeds(const HexTable& table, double* speeds) {
  AxisLabel label;
  for (int32_t r = 0; r < table.rows && r < kMaxTableSize; ++r)
    speeds[r] = table.codec.RowLabel ? RowSpeed(table.RowLabelText(r, label)) : kLowestRowSpeed;
}

// The engine speed at a fractional row, between its two rows' speeds.
double SpeedAt(const double* speeds, int32_t rows, float row) {
  if (rows <= 0) return kLowestRowSpeed;
  int32_t low = static_cast<int32_t>(std::floor(row));
  if (low < 0) low = 0;
  if (low > rows - 1) low = rows - 1;
  // On the last row there is no row beyond, so both indexes coincide and its own speed is
  // returned. With 2000 at row 1 and 3000 at row 2, row 1.25 gives 2250.
  const int32_t high = low + 1 < rows ? low + 1 : low;
  const double t = high == low ? 0 : row - static_cast<float>(low);
  return speeds[low] + (speeds[high] - speeds[low]) * t;
}

// The map's value at a fractional place, between the four cells around it.
double MapValueAt(const HexTable& table, const OverlayPoint& place) {
  if (table.columns <= 0 || table.rows <= 0) return 0;
  // Holds both the indexes and the share in range, so a place beyond either end takes the end
  // cell's value instead of extrapolating or reading outside the map.
  auto split = [](float at, int32_t count, int32_t& low, int32_t& high, double& t) {
    low = static_cast<int32_t>(std::floor(at));
    if (low < 0) low = 0;
    if (low > count - 1) low = count - 1;
    high = low + 1 < count ? low + 1 : low;
    t = high == low ? 0 : at - static_cast<float>(low);
    if (t < 0) t = 0;
    if (t > 1) t = 1;
  };
  int32_t c0, c1, r0, r1;
  double tc, tr;
  split(place.column, table.columns, c0, c1, tc);
  split(place.row, table.rows, r0, r1, tr);
  // Blends across the columns first, then between the two rows. With 10 and 20 above 30 and 40, tc
  // 0.5 and tr 0.25, top is 15, bottom is 35 and the result is 20.
  const double top = table.GetValue(c0, r0) * (1 - tc) + table.GetValue(c1, r0) * tc;
  const double bottom = table.GetValue(c0, r1) * (1 - tc) + table.GetValue(c1, r1) * tc;
  return top * (1 - tr) + bottom * tr;
}

}  // namespace

ColourValue OverlayShade(const LogOverlay& overlay, float value) {
  const float span = overlay.high - overlay.low;
  // When low and high coincide there is nothing to divide by, and every number gets the full
  // shade.
  float t = span > 0 ? (value - overlay.low) / span : 1.0f;
  // Written as a negation so that NaN also becomes 0; converting NaN to an int below would be
  // undefined.
  if (!(t >= 0)) t = 0;
  if (t > 1) t = 1;
  // Whole steps, so that the brush cache holds few colours for it.
  const int step = static_cast<int>(t * 16.0f);
  // Integer steps from 0 to 16 give at most 17 colours. Halfway, at step 8, the result is 138,
  // 200, 120.
  auto mix = [step](int from, int to) { return from + (to - from) * step / 16; };
  return MakeColour(mix(255, 20), mix(250, 150), mix(200, 40));
}

Point GridPoint(const HexTable& table, const OverlayPoint& place) {
  // The half cell puts a whole index at its cell's centre: column 2.0 is the middle of column 2,
  // and 2.5 the border with column 3.
  return Point{kFirstCellX + table.scrollX + Rounded((place.column + 0.5f) * kCellWidth),
               kFirstCellY + table.scrollY + Rounded((place.row + 0.5f) * kCellHeight)};
}

// Paints in layers: cells with their selection frames, then the trace, then the marker, so that
// each later one stays visible over the earlier.
void PaintGridOverlay(const HexTable& table, Canvas& canvas) {
  const LogOverlay* overlay = table.overlay;
  if (!overlay) return;
  const int32_t columns = table.columns < kMaxTableSize ? table.columns : kMaxTableSize;
  const int32_t rows = table.rows < kMaxTableSize ? table.rows : kMaxTableSize;
  if (overlay->cells != OverlayCells::None) {
    // Found once over the whole map, before painting, so that all difference colours share one
    // scale.
    const float largest = static_cast<float>(Largest(*overlay, columns, rows));
    char text[kTextCapacity];
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < columns; ++c) {
        const Rect cell = CellRect(table, c, r);
        if (cell.right <= kFirstCellX || cell.bottom <= kFirstCellY) continue;  // under the headers
        const bool present = overlay->present[c][r];
        const float v = overlay->value[c][r];
        ColourValue fill = MakeColour(255, 255, 255);
        // Numbers replaces the map's values, leaving cells without data blank. The other modes
        // keep the map's value readable, except where Difference has a change to show.
        if (overlay->cells == OverlayCells::Numbers) {
          fill = present ? OverlayShade(*overlay, v) : kOverlayBackground;
          if (present) FormatOverlay(*overlay, v, text, sizeof text);
          else text[0] = '\0';
        } else {
          if (present)
            fill = overlay->cells == OverlayCells::Shade ? OverlayShade(*overlay, v)
                                                          : DifferenceColour(v, largest);
          if (overlay->cells == OverlayCells::Difference && present)
            FormatOverlay(*overlay, v, text, sizeof text);
          else
            FormatCellValue(table.GetValue(c, r), text, sizeof text);
        }
        canvas.DataCell(cell, true, fill, cell.left + CentringOffset(static_cast<int32_t>(std::strlen(text))),
                        cell.top + kTextDrop, text);
        // Has to follow DataCell, whose fill would cover the frame.
        if (table.IsSelected(c, r)) SelectionFrame(canvas, cell);
      }
  }
  if (overlay->showTrace)
    Trace(*overlay, canvas, [&table](const OverlayPoint& p, Point& out) {
      out = GridPoint(table, p);
      return true;
    });
  if (overlay->showMarker) {
    const OverlayPoint& m = overlay->marker;
    const int32_t c = Rounded(m.column), r = Rounded(m.row);
    // A marker that rounds to a cell outside the map gets no frame, but its point is still drawn.
    if (c >= 0 && c < columns && r >= 0 && r < rows) {
      // The cell the engine ran nearest to, framed, and the sample's own point.
      const Rect cell = CellRect(table, c, r);
      for (int32_t inset = 0; inset < kMarkerFrame; ++inset) {
        const int32_t left = cell.left + inset, top = cell.top + inset;
        const int32_t right = cell.right - 1 - inset, bottom = cell.bottom - 1 - inset;
        canvas.Line(Point{left, top}, Point{right, top}, kMarkerColour);
        canvas.Line(Point{right, top}, Point{right, bottom}, kMarkerColour);
        canvas.Line(Point{right, bottom}, Point{left, bottom}, kMarkerColour);
        canvas.Line(Point{left, bottom}, Point{left, top}, kMarkerColour);
      }
    }
    Marker(canvas, GridPoint(table, m));
  }
}

void PaintGraphOverlay(const HexTable& table, Canvas& canvas) {
  const LogOverlay* overlay = table.overlay;
  if (!overlay) return;
  double speeds[kMaxTableSize] = {};
  RowSpeeds(table, speeds);
  const int32_t rows = table.rows < kMaxTableSize ? table.rows : kMaxTableSize;
  auto toPixel = [&table, &speeds, rows](const OverlayPoint& p, Point& out) {
    // The height is the map's own value at the place. Where GraphPoint returns false, the trace
    // skips the point and no marker is drawn.
    return GraphPoint(table, SpeedAt(speeds, rows, p.row), MapValueAt(table, p), out);
  };
  if (overlay->showTrace) Trace(*overlay, canvas, toPixel);
  Point at;
  // The order of the tests matters: `at` is read only once toPixel has succeeded in filling it.
  if (overlay->showMarker && toPixel(overlay->marker, at)) Marker(canvas, at);
}

void PaintSurfaceOverlay(const HexTable& table, const SurfaceProjection& projection, Canvas& canvas) {
  const LogOverlay* overlay = table.overlay;
  if (!overlay || projection.Empty()) return;
  auto toPixel = [&table, &projection](const OverlayPoint& p, Point& out) {
    // Projecting the map's interpolated value as the height keeps the trace and marker on the
    // map's surface rather than at its base.
    const ScreenPoint s = projection.Project(p.column, p.row, MapValueAt(table, p));
    out = Point{static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))};
    return true;
  };
  if (overlay->showTrace) Trace(*overlay, canvas, toPixel);
  Point at;
  if (overlay->showMarker && toPixel(overlay->marker, at)) Marker(canvas, at);
}

}  // namespace korvanel
