// A canvas that keeps every drawing call, so tests can check what a view drew.
#pragma once

#include <string>
#include <vector>

#include "table/canvas.h"

namespace korvanel {

// Turns each drawing call on the canvas into one DrawCall appended to a list, so a position in the
// list is also the drawing order. One record type serves the different shapes: Shape sets the
// kind, rectangle and colour, the drawing methods add what else their shape has, and the other
// fields keep their defaults. Tests then filter or search the list by kind. The list grows until
// its owner clears it.
struct DrawCall {
  enum Kind { Fill, EdgeRightBottom, Edge, Text, Line, Polyline, Rectangle, Polygon } kind = Fill;
  Rect rect{};
  ColourValue colour = 0;
  int x = 0, y = 0;
  std::string text;
  std::vector<Point> points;  // a line's two ends, or a polyline's or polygon's points
  ColourValue edge = 0;       // a polygon's outline
  uint32_t edges = 0;         // which of its sides are drawn
};

// Exact on all four sides; IndexOf relies on it.
inline bool operator==(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

class RecordingCanvas : public Canvas {
 public:
  void FillRect(const Rect& rect, ColourValue colour) override {
    calls.push_back(Shape(DrawCall::Fill, rect, colour));
  }
  void RaisedEdgeRightBottom(const Rect& rect) override {
    calls.push_back(Shape(DrawCall::EdgeRightBottom, rect, 0));
  }
  void RaisedEdge(const Rect& rect) override { calls.push_back(Shape(DrawCall::Edge, rect, 0)); }
  void Text(int x, int y, const char* text) override {
    DrawCall call = Shape(DrawCall::Text, Rect{}, 0);
    call.x = x;
    call.y = y;
    // Copied into the record's own string, so a caller may reuse its label buffer for the next
    // text.
    call.text = text;
    calls.push_back(call);
  }
  void Line(Point from, Point to, ColourValue colour) override {
    DrawCall call = Shape(DrawCall::Line, Rect{}, colour);
    call.colour = colour;
    call.points = {from, to};
    calls.push_back(call);
  }
  void Polyline(const Point* points, int count, ColourValue colour) override {
    DrawCall call = Shape(DrawCall::Polyline, Rect{}, colour);
    call.colour = colour;
    // Copies the points, since the caller's array need not outlive the call.
    call.points.assign(points, points + count);
    calls.push_back(call);
  }
  void Rectangle(const Rect& rect, ColourValue fill) override {
    calls.push_back(Shape(DrawCall::Rectangle, rect, fill));
  }
  void Polygon(const Point* points, int count, ColourValue fill, ColourValue edge,
               uint32_t edges) override {
    // The fill goes into `colour`, as for the other filled shapes, and the outline into `edge`.
    DrawCall call = Shape(DrawCall::Polygon, Rect{}, fill);
    call.points.assign(points, points + count);
    call.edge = edge;
    call.edges = edges;
    calls.push_back(call);
  }

  static DrawCall Shape(DrawCall::Kind kind, const Rect& rect, ColourValue colour) {
    DrawCall call;
    call.kind = kind;
    call.rect = rect;
    call.colour = colour;
    return call;
  }

  // Returns copies, which stay valid after `calls` is cleared for another painting.
  std::vector<DrawCall> Of(DrawCall::Kind kind) const {
    std::vector<DrawCall> found;
    for (const DrawCall& call : calls)
      if (call.kind == kind) found.push_back(call);
    return found;
  }
  // Index of the first call of `kind` covering `rect`, or -1.
  int IndexOf(DrawCall::Kind kind, const Rect& rect) const {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].kind == kind && calls[i].rect == rect) return static_cast<int>(i);
    return -1;
  }
  // Gives the first exact match. The pointer goes into `calls`, so recording another call or
  // clearing the list can leave it dangling.
  const DrawCall* FindText(const std::string& text) const {
    for (const DrawCall& call : calls)
      if (call.kind == DrawCall::Text && call.text == text) return &call;
    return nullptr;
  }

  std::vector<DrawCall> calls;
};

}  // namespace korvanel
