// QPainter drawing of the canvas operations, with pens kept per colour.
#include "shell/qt_canvas.h"

#include <QFontMetrics>
#include <QPen>
#include <QPoint>

#include "shell/gui_font.h"

namespace korvanel {

namespace {

QColor ToQColor(ColourValue c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// Pens, one per colour, made on first use and kept: a paint selects them
// instead of making new ones. The views use a handful of line colours; past
// the cache's size a colour is made for the call.
constexpr int kStyleCacheSize = 64;

template <typename Style>
struct StyleCache {
  ColourValue colours[kStyleCacheSize] = {};
  Style styles[kStyleCacheSize];
  int count = 0;
  Style spare;

  const Style& Get(ColourValue colour) {
    for (int i = 0; i < count; ++i)
      if (colours[i] == colour) return styles[i];
    Style& slot = count < kStyleCacheSize ? styles[count] : spare;
    slot = Style(ToQColor(colour));
    if (count < kStyleCacheSize) colours[count++] = colour;
    return slot;
  }
};

StyleCache<QPen>& Pens() {
  static StyleCache<QPen> cache;
  return cache;
}

// The glyph pictures of the printable ASCII characters in the GUI font, black
// on transparent, made on first use and kept for the whole run.
struct Glyph {
  QImage image;
  int left = 0, top = 0, advance = 0;
};
constexpr int kFirstGlyph = 32, kLastGlyph = 126;
constexpr int kMaxTextLength = 1024;
struct GlyphSet {
  Glyph glyphs[kLastGlyph - kFirstGlyph + 1];
  int fallbackAdvance = 6;
};

const GlyphSet& Glyphs() {
  static GlyphSet* set = [] {
    auto* made = new GlyphSet;
    QFontMetrics metrics(GuiFont());
    made->fallbackAdvance = metrics.averageCharWidth();
    for (int c = kFirstGlyph; c <= kLastGlyph; ++c) {
      Glyph& glyph = made->glyphs[c - kFirstGlyph];
      QChar character(c);
      glyph.advance = metrics.horizontalAdvance(character);
      QRect box = metrics.boundingRect(character);
      if (box.isEmpty()) continue;  // the blank
      box.adjust(-1, -1, 1, 1);
      QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter p(&image);
      p.setFont(GuiFont());
      p.setPen(Qt::black);
      p.drawText(-box.left(), -box.top(), QString(character));
      p.end();
      glyph.image = image;
      glyph.left = box.left();
      glyph.top = box.top() + metrics.ascent();
    }
    return made;
  }();
  return *set;
}

// Polylines go out in pieces of this many points.
constexpr int kPolylineChunk = 64;

}  // namespace

QtCanvas::QtCanvas(QPainter& painter) : painter(painter) {
  painter.setFont(GuiFont());
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBackgroundMode(Qt::TransparentMode);
  ascent = QFontMetrics(GuiFont()).ascent();
  text.reserve(256);
}

void QtCanvas::SetPenColour(ColourValue colour) { painter.setPen(Pens().Get(colour)); }

void QtCanvas::FillRect(const Rect& r, ColourValue colour) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), ToQColor(colour));
}

void QtCanvas::HorizontalLine(int left, int right, int y, ColourValue colour) {
  // One-pixel lines along an axis are fills: the fastest way a painter has.
  if (right <= left) return;
  painter.fillRect(QRect(left, y, right - left, 1), ToQColor(colour));
}

void QtCanvas::VerticalLine(int x, int top, int bottom, ColourValue colour) {
  if (bottom <= top) return;
  painter.fillRect(QRect(x, top, 1, bottom - top), ToQColor(colour));
}

void QtCanvas::RaisedEdgeRightBottom(const Rect& r) {
  // The outer raised border only: one dark-shadow line on each of the two sides.
  VerticalLine(r.right - 1, r.top, r.bottom, kEdgeDarkShadow);
  HorizontalLine(r.left, r.right, r.bottom - 1, kEdgeDarkShadow);
}

void QtCanvas::RaisedEdge(const Rect& r) {
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
  // Outer border: light above and left, dark shadow below and right.
  HorizontalLine(r.left, r.right - 1, r.top, kEdgeLight);
  VerticalLine(r.left, r.top, r.bottom - 1, kEdgeLight);
  HorizontalLine(r.left, r.right, r.bottom - 1, kEdgeDarkShadow);
  VerticalLine(r.right - 1, r.top, r.bottom, kEdgeDarkShadow);
  // Inner border, one pixel in: highlight above and left, shadow below and right.
  HorizontalLine(r.left + 1, r.right - 2, r.top + 1, kEdgeHighlight);
  VerticalLine(r.left + 1, r.top + 1, r.bottom - 2, kEdgeHighlight);
  HorizontalLine(r.left + 1, r.right - 1, r.bottom - 2, kEdgeShadow);
  VerticalLine(r.right - 2, r.top + 1, r.bottom - 1, kEdgeShadow);
}

void QtCanvas::Text(int x, int y, const char* label) {
  if (!label) return;
  // Labels are short runs of printable characters: each is stamped from the
  // glyph pictures made once, which is many times faster than laying out text.
  const GlyphSet& glyphs = Glyphs();
  for (int i = 0; label[i] && i < kMaxTextLength; ++i) {
    unsigned char c = static_cast<unsigned char>(label[i]);
    if (c >= kFirstGlyph && c <= kLastGlyph) {
      const Glyph& glyph = glyphs.glyphs[c - kFirstGlyph];
      if (!glyph.image.isNull()) painter.drawImage(x + glyph.left, y + glyph.top, glyph.image);
      x += glyph.advance;
    } else {
      DrawOther(x, y, c);
      x += glyphs.fallbackAdvance;
    }
  }
}

void QtCanvas::DrawOther(int x, int y, unsigned char c) {
  text.resize(1);
  text[0] = QChar(c);
  painter.setPen(Qt::black);
  painter.drawText(x, y + ascent, text);
}

void QtCanvas::Line(Point from, Point to, ColourValue colour) {
  SetPenColour(colour);
  painter.drawLine(from.x, from.y, to.x, to.y);
}

void QtCanvas::Polyline(const Point* points, int count, ColourValue colour) {
  if (!points || count < 2) return;
  SetPenColour(colour);
  QPoint chunk[kPolylineChunk];
  // Consecutive pieces share their joining point, so the line has no gaps.
  for (int start = 0; start + 1 < count; start += kPolylineChunk - 1) {
    int n = count - start < kPolylineChunk ? count - start : kPolylineChunk;
    for (int i = 0; i < n; ++i) chunk[i] = QPoint(points[start + i].x, points[start + i].y);
    painter.drawPolyline(chunk, n);
  }
}

void QtCanvas::Rectangle(const Rect& r, ColourValue fill) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  // A black one-pixel outline on the rectangle's own edge pixels and the fill
  // inside: two fills, the cheapest way to draw the graph's many markers.
  painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Qt::black);
  if (r.right - r.left > 2 && r.bottom - r.top > 2)
    painter.fillRect(QRect(r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2),
                     ToQColor(fill));
}

}  // namespace korvanel
