// The grid and graph views of a table: what they draw, the colour ramp, and the
// cell geometry that the mouse handling shares with them.
#pragma once

#include <cstdint>

#include "table/brush_cache.h"
#include "table/canvas.h"
#include "table/hex_table.h"

namespace korvanel {

// Cell geometry in table coordinates (client coordinates minus scrollX).
constexpr int kCellWidth = 60;
constexpr int kCellHeight = 20;
constexpr int kFirstCellX = 60;  // the row-label column lies left of the data
constexpr int kFirstCellY = 40;  // two rows of column labels lie above it

// Header cells stand in the system menu colour, here a fixed light grey.
constexpr ColourValue kHeaderColour = MakeColour(240, 240, 240);
// Selected cells: a light blue on which the black cell text reads at better
// than 12:1 (a darker blue left it at under 2:1), and which no ramp colour
// comes near (the ramp keeps green at 64).
constexpr ColourValue kSelectedColour = MakeColour(153, 204, 255);
// The keyboard's cursor cell is framed: two black pixels inside its edge,
// then one white, so that the frame stands out on any fill.
constexpr ColourValue kCursorFrameColour = MakeColour(0, 0, 0);
constexpr ColourValue kCursorInnerColour = MakeColour(255, 255, 255);
constexpr int kCursorFrameWidth = 2;
// The 3D view marks selected points in a dark blue, which stands out on the
// light surface and its white rims.
constexpr ColourValue kSurfaceSelectedColour = MakeColour(0, 0, 192);
// A cell that differs from the compared image's carries a small square in its
// top-right corner, yellow outlined in black, which reads on every ramp colour
// and on the selection.
constexpr ColourValue kDifferenceMarkColour = MakeColour(255, 220, 0);
constexpr int kDifferenceMarkSize = 7;  // pixels each way
// The compared image's curves in the 2D view, behind the edited ones.
constexpr ColourValue kComparedCurveColour = MakeColour(128, 128, 128);
// Graph markers of selected and of other cells.
constexpr ColourValue kSelectedMarkerColour = MakeColour(255, 0, 0);
constexpr ColourValue kPlainMarkerColour = MakeColour(255, 255, 255);

// Grid for view mode 0, graph for 1, the 3D surface for 2 (table/surface_view.h),
// nothing for any other mode.
void Paint(const HexTable& table, Canvas& canvas);
void PaintGrid(const HexTable& table, Canvas& canvas);
void PaintGraph(const HexTable& table, Canvas& canvas);

// Where engine speed `rpm` and map value `value` land in the graph, in client
// pixels, as the curves' points do; false while the window has no size.
bool GraphPoint(const HexTable& table, double rpm, double value, Point& point);

// A difference on the diverging scale of the Show Differences view: white for
// none, to blue (below) and red (above) at `largest` (the largest magnitude of
// the table's differences), in 16 steps each way.
ColourValue DifferenceColour(float difference, float largest);

// The contrast ratio of two colours as the accessibility guidelines measure
// it: (lighter + 0.05) / (darker + 0.05) of their relative luminances, from 1 to 21.
double ContrastRatio(ColourValue a, ColourValue b);

// The ramp colour of a value between the table's low and high colours.
ColourValue RampColour(const HexTable& table, float value);
// The brush of that colour from the program's BrushCache (kNoBrush when full).
Brush ColourForValue(const HexTable& table, float value);

// Pen colour of curve i of n in the graph.
ColourValue CurveColour(int32_t i, int32_t n);
// a rounded to a multiple of b: halves upward for a >= 0, toward zero below.
// A b of 0 returns a unchanged.
int32_t RoundToMultiple(int32_t a, int32_t b);

// The engine speed a row label stands for in the graph: its leading whole
// number, at least kLowestRowSpeed, at most the largest 32-bit unsigned number.
// Rows of a table without row labels stand at kLowestRowSpeed too.
constexpr uint32_t kLowestRowSpeed = 500;
uint32_t RowSpeed(const char* label);

// A cell's value as the grid shows it: exactly what "%2.2f" makes of it, cut
// to capacity - 1 characters.
void FormatCellValue(float value, char* text, int capacity);

// Pixels a text of `length` characters is moved right to stand centred in a cell.
int32_t CentringOffset(int32_t length);

// The data cell under a point in table coordinates: true and the cell, or
// false with column 0 and row 0. Header cells never hit.
bool HitTest(const HexTable& table, int32_t x, int32_t y, int32_t& column, int32_t& row);

// The cells spanned by a drag in progress, both corners included.
struct CellRange {
  int32_t firstColumn, firstRow, lastColumn, lastRow;
};
// False when no drag is in progress or it started outside every data cell; a
// moving corner outside the grid stands for the nearest cell.
bool DragRectangle(const HexTable& table, CellRange& range);
bool InDragRectangle(const HexTable& table, int32_t column, int32_t row);
// The stored selection, inverted inside the drag rectangle.
bool IsShownSelected(const HexTable& table, int32_t column, int32_t row);

}  // namespace korvanel
