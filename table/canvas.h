// The drawing surface that the grid, graph and 3D views paint into; the Qt shell
// implements it with QPainter, tests with a recorder.
#pragma once

#include <cstdint>

namespace korvanel {

// A colour as the views compute it: red in bits 0-7, green 8-15, blue 16-23.
using ColourValue = uint32_t;

constexpr ColourValue MakeColour(int red, int green, int blue) {
  return static_cast<ColourValue>(red & 0xFF) | (static_cast<ColourValue>(green & 0xFF) << 8) |
         (static_cast<ColourValue>(blue & 0xFF) << 16);
}
constexpr int RedOf(ColourValue c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(ColourValue c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(ColourValue c) { return static_cast<int>((c >> 16) & 0xFF); }

// Rectangles include left/top and exclude right/bottom.
struct Rect {
  int left, top, right, bottom;
};

struct Point {
  int x, y;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void FillRect(const Rect& rect, ColourValue colour) = 0;
  // A raised outer border along the right and bottom sides only.
  virtual void RaisedEdgeRightBottom(const Rect& rect) = 0;
  // A raised edge on all four sides.
  virtual void RaisedEdge(const Rect& rect) = 0;
  // Text in the GUI font, black, transparent background, top-left corner at (x, y).
  virtual void Text(int x, int y, const char* text) = 0;
  // A one-pixel line in `colour` from `from` to `to`.
  virtual void Line(Point from, Point to, ColourValue colour) = 0;
  // A polyline through `count` points.
  virtual void Polyline(const Point* points, int count, ColourValue colour) = 0;
  // A rectangle outlined in black and filled with `fill`.
  virtual void Rectangle(const Rect& rect, ColourValue fill) = 0;
  // A closed polygon through `count` points (3 to 16; more are cut), filled with
  // `fill`; of its sides, those whose bit is set in `edges` are drawn with
  // one-pixel lines in `edge` (bit i: from point i to point i + 1, the last
  // point back to the first). A canvas that cannot fill draws the sides alone.
  virtual void Polygon(const Point* points, int count, ColourValue fill, ColourValue edge,
                       uint32_t edges);

  // Groups of the calls above that the views make again and again. Each does
  // exactly what its calls do, in that order; a canvas may draw a group at
  // once, but must leave the same pixels.

  // A data cell of the grid: filled with `fill` unless `filled` is false, then
  // `text` at (textX, textY), then the raised edge on its right and bottom.
  virtual void DataCell(const Rect& cell, bool filled, ColourValue fill, int textX, int textY,
                        const char* text);
  // A header cell: filled with `fill` and raised on all four sides, then
  // `text` at (textX, textY) unless it is nullptr.
  virtual void HeaderCell(const Rect& cell, ColourValue fill, int textX, int textY,
                          const char* text);
  // Rectangle(rects[i], fills[i]) for i from 0 to count - 1.
  virtual void Markers(const Rect* rects, const ColourValue* fills, int count);
};

constexpr int kMaxPolygonPoints = 16;

inline void Canvas::Polygon(const Point* points, int count, ColourValue, ColourValue edge,
                            uint32_t edges) {
  if (points == nullptr || count < 3) return;
  if (count > kMaxPolygonPoints) count = kMaxPolygonPoints;
  for (int i = 0; i < count; ++i)
    if (edges & (1u << i)) Line(points[i], points[(i + 1) % count], edge);
}

inline void Canvas::DataCell(const Rect& cell, bool filled, ColourValue fill, int textX, int textY,
                             const char* text) {
  if (filled) FillRect(cell, fill);
  Text(textX, textY, text);
  RaisedEdgeRightBottom(cell);
}

inline void Canvas::HeaderCell(const Rect& cell, ColourValue fill, int textX, int textY,
                               const char* text) {
  FillRect(cell, fill);
  RaisedEdge(cell);
  if (text != nullptr) Text(textX, textY, text);
}

inline void Canvas::Markers(const Rect* rects, const ColourValue* fills, int count) {
  for (int i = 0; i < count; ++i) Rectangle(rects[i], fills[i]);
}

}  // namespace korvanel
