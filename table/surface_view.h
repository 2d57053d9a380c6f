// The 3D view of a table: a shaded surface over the floor of its cells, seen
// through an orthographic camera, drawn far quadrilaterals first, with axes in
// the grid's units; and the hit test that finds the cell under a point.
#pragma once

#include <cstdint>

#include "table/canvas.h"
#include "table/hex_table.h"
#include "table/surface_camera.h"

namespace korvanel {

// The value axis: `low` to `high` in `step`s of 1, 2 or 5 times a power of ten,
// covering every finite value shown; never of zero height.
struct ValueAxis {
  double low = 0, high = 1, step = 1;
  int32_t decimals = 0;  // for printing a step's multiples
};

// The axis for finite values from `min` to `max` (min <= max); a flat surface
// gets an axis around its one value. NaN bounds (no finite value) give 0 to 1.
ValueAxis RoundedValueAxis(double min, double max);
// A multiple of the axis step as the axis prints it ("%.*f" with the axis'
// decimals; very large numbers in exponent form). Returns `text`.
const char* AxisNumber(const ValueAxis& axis, double value, char* text, int32_t capacity);

// A projected point with its depth: larger depths lie farther from the viewer.
struct ScreenPoint {
  float x = 0, y = 0, depth = 0;
};

// Where the cells of a table (and of a second table drawn over it) land in a
// window of a given size for a given camera, and the order in which the
// quadrilaterals between them are painted.
class SurfaceProjection {
 public:
  // The most quadrilaterals a table has: one per 2 x 2 neighbouring cells.
  static constexpr int32_t kMaxQuads = (kMaxTableSize - 1) * (kMaxTableSize - 1);

  // Projects `table`'s cells for `camera` into a width x height window; the
  // value axis also covers `comparison`'s cells when one is given. A window
  // with no area, or a table without cells, leaves nothing to draw (Empty()).
  void Setup(const HexTable& table, const SurfaceCamera& camera, int32_t width, int32_t height,
             const HexTable* comparison = nullptr);

  bool Empty() const { return columns == 0 || rows == 0; }
  int32_t Columns() const { return columns; }
  int32_t Rows() const { return rows; }
  const ValueAxis& Axis() const { return axis; }

  // The screen point of a place in the box: column and row as fractional
  // indexes of the table, value in the table's units (NaN lies on the floor,
  // values beyond the axis at its ends).
  ScreenPoint Project(double column, double row, double value) const;
  // The screen point of cell (c, r) of the table given to Setup.
  const ScreenPoint& Vertex(int32_t column, int32_t row) const { return vertices[column][row]; }

  int32_t QuadCount() const { return quadCount; }
  // The i-th quadrilateral to paint, far ones first; its corner cells are
  // (c, r), (c + 1, r), (c + 1, r + 1) and (c, r + 1).
  void QuadAt(int32_t i, int32_t& column, int32_t& row) const;

  // The brightness (0.35 to 1) of the quadrilateral at cell (c, r): light falls
  // from above and behind the viewer's left shoulder, so slopes that face away
  // from it are darker whatever the turn.
  float Brightness(int32_t column, int32_t row) const;

  // The cell nearest to a window point on the visible surface: the nearest
  // corner of the front-most quadrilateral under the point, else the cell
  // whose point lies within kPickRadius pixels. False when there is none.
  bool HitTest(int32_t x, int32_t y, int32_t& column, int32_t& row) const;
  static constexpr float kPickRadius = 12.0f;

  // A point of the box (x and y from -1 to 1 across the floor, z from
  // -kBoxHeight / 2 on the floor to kBoxHeight / 2 at the top of the value
  // axis) in window terms. Rows run along x, columns along y, each count
  // spread evenly from -1 to 1 (a single row or column in the middle).
  ScreenPoint FromBox(double x, double y, double z) const;
  double BoxX(double row) const;
  double BoxY(double column) const;
  double BoxZ(double value) const;

 private:
  bool InsideQuad(float x, float y, int32_t column, int32_t row) const;

  int32_t columns = 0, rows = 0;
  ValueAxis axis;
  // The camera's turn as sines and cosines, and the box-to-window scale.
  double cosYaw = 1, sinYaw = 0, cosPitch = 1, sinPitch = 0;
  double scale = 0, centreX = 0, centreY = 0;
  ScreenPoint vertices[kMaxTableSize][kMaxTableSize];  // [column][row]
  float heights[kMaxTableSize][kMaxTableSize];         // box z of each cell
  uint16_t order[kMaxQuads] = {};  // quadrilaterals as column * 32 + row, far first
  int32_t quadCount = 0;
};

// The box's height against its floor of 2 x 2: tall enough for slopes to read,
// low enough for a top view and a side view to fit the same window.
constexpr double kBoxHeight = 1.1;

// Line colours of the 3D view.
constexpr ColourValue kFloorColour = MakeColour(150, 150, 150);
constexpr ColourValue kAxisColour = MakeColour(0, 0, 0);
constexpr ColourValue kWireColour = MakeColour(200, 0, 0);

// The 3D view of `table` with its own camera (`table.surface`) in its client
// area: the floor and axes, the shaded surface, the selected cells' marks; and,
// when `comparison` is given, its cells as a wire surface over it.
void PaintSurface(const HexTable& table, Canvas& canvas, const HexTable* comparison = nullptr);
// The wire surface of `other` in the projection of a table: a line along
// every row and every column of the cells both tables have, over whatever is
// drawn already.
void PaintWireSurface(const SurfaceProjection& projection, const HexTable& other, Canvas& canvas);

}  // namespace korvanel
