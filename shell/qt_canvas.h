// The canvas of the grid and graph views over a QPainter: fills, raised edges,
// text in the GUI font, lines, polylines and outlined rectangles.
#pragma once

#include <QPainter>
#include <QString>
#include <memory>

#include "table/canvas.h"

namespace korvanel {

class CellPictures;

class QtCanvas : public Canvas {
 public:
  // Draws with `painter`, whose font becomes the GUI font; a painter without
  // a clip is clipped to its device (which leaves the same pixels, and lets
  // lines be drawn many times faster). With `cells`, grid cells are kept as
  // pictures there and drawn from them while they stay the same.
  explicit QtCanvas(QPainter& painter, CellPictures* cells = nullptr);
  ~QtCanvas() override;

  void FillRect(const Rect& rect, ColourValue colour) override;
  void RaisedEdgeRightBottom(const Rect& rect) override;
  void RaisedEdge(const Rect& rect) override;
  void Text(int x, int y, const char* text) override;
  void Line(Point from, Point to, ColourValue colour) override;
  void Polyline(const Point* points, int count, ColourValue colour) override;
  void Rectangle(const Rect& rect, ColourValue fill) override;
  // In qt_canvas_polygon.cpp.
  void Polygon(const Point* points, int count, ColourValue fill, ColourValue edge,
               uint32_t edges) override;
  void DataCell(const Rect& cell, bool filled, ColourValue fill, int textX, int textY,
                const char* text) override;
  void HeaderCell(const Rect& cell, ColourValue fill, int textX, int textY,
                  const char* text) override;
  void Markers(const Rect* rects, const ColourValue* fills, int count) override;

  // The edge colours: light and highlight on the top and left, shadow and dark
  // shadow on the bottom and right.
  static constexpr ColourValue kEdgeLight = MakeColour(227, 227, 227);
  static constexpr ColourValue kEdgeHighlight = MakeColour(255, 255, 255);
  static constexpr ColourValue kEdgeShadow = MakeColour(160, 160, 160);
  static constexpr ColourValue kEdgeDarkShadow = MakeColour(105, 105, 105);

 private:
  void SetPenColour(ColourValue colour);
  void HorizontalLine(int left, int right, int y, ColourValue colour);  // right excluded
  void VerticalLine(int x, int top, int bottom, ColourValue colour);   // bottom excluded
  void DrawOther(int x, int y, unsigned char c);  // a character without a glyph picture
  // Draws a grid cell from its picture, making the picture first where it is
  // missing; false when the cell cannot be kept (then nothing is drawn).
  bool DrawFromPicture(int kind, const Rect& cell, ColourValue fill, int textX, int textY,
                       const char* text);

  QPainter& painter;
  // The painter maps coordinates by a whole-pixel shift at most, and draws
  // plainly (no opacity, no other composition): a fill is a fill, a line
  // along an axis is a one-pixel fill.
  bool shiftOnly = false;
  // Besides, the pixels are a 32-bit image's: a cell picture copied there is
  // what drawing the cell there would have made.
  bool pictureDevice = false;
  CellPictures* cells;
  QPainter cellPainter;                // draws into the cell pictures, while needed
  std::unique_ptr<QtCanvas> cellCanvas;  // over cellPainter
  int ascent = 0;
  QString text;  // for the rare character outside the glyph pictures
};

}  // namespace korvanel
