// The canvas of the grid and graph views over a QPainter: fills, raised edges,
// text in the GUI font, lines, polylines and outlined rectangles.
#pragma once

#include <QPainter>
#include <QString>

#include "table/canvas.h"

namespace korvanel {

class QtCanvas : public Canvas {
 public:
  // Draws with `painter`, whose font becomes the GUI font.
  explicit QtCanvas(QPainter& painter);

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

  QPainter& painter;
  int ascent = 0;
  QString text;  // for the rare character outside the glyph pictures
};

}  // namespace korvanel
