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
// on transparent, made on first use and kept for the whole run; and, as the
// views print numbers, one picture for each pair of the characters of a
// number, which halves the stamps a value takes.
struct Glyph {
  QImage image;  // null for the blank
  int left = 0, top = 0, advance = 0;
};
constexpr int kFirstGlyph = 32, kLastGlyph = 126;
constexpr int kMaxTextLength = 1024;
constexpr char kNumberCharacters[] = "0123456789.-";
constexpr int kNumberCount = sizeof kNumberCharacters - 1;

struct GlyphSet {
  Glyph glyphs[kLastGlyph - kFirstGlyph + 1];
  Glyph pairs[kNumberCount][kNumberCount];
  int numberIndex[128];  // -1 for a character that is no part of a number
  int fallbackAdvance = 6;
};

// The picture of `count` characters stamped one after the other, as the
// single glyphs would put them.
Glyph MakePicture(const char* characters, int count, const QFontMetrics& metrics) {
  Glyph picture;
  QRect box;
  int advance = 0;
  for (int i = 0; i < count; ++i) {
    QRect one = metrics.boundingRect(QChar(characters[i]));
    if (!one.isEmpty()) box |= one.translated(advance, 0);
    advance += metrics.horizontalAdvance(QChar(characters[i]));
  }
  picture.advance = advance;
  if (box.isEmpty()) return picture;
  box.adjust(-1, -1, 1, 1);
  QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setFont(GuiFont());
  p.setPen(Qt::black);
  int x = -box.left();
  for (int i = 0; i < count; ++i) {
    p.drawText(x, -box.top(), QString(QChar(characters[i])));
    x += metrics.horizontalAdvance(QChar(characters[i]));
  }
  p.end();
  picture.image = image;
  picture.left = box.left();
  picture.top = box.top() + metrics.ascent();
  return picture;
}

const GlyphSet& Glyphs() {
  static GlyphSet* set = [] {
    auto* made = new GlyphSet;
    QFontMetrics metrics(GuiFont());
    made->fallbackAdvance = metrics.averageCharWidth();
    for (int c = kFirstGlyph; c <= kLastGlyph; ++c) {
      const char character = static_cast<char>(c);
      made->glyphs[c - kFirstGlyph] = MakePicture(&character, 1, metrics);
    }
    for (int& index : made->numberIndex) index = -1;
    for (int i = 0; i < kNumberCount; ++i) {
      made->numberIndex[static_cast<unsigned char>(kNumberCharacters[i])] = i;
      for (int j = 0; j < kNumberCount; ++j) {
        const char pair[2] = {kNumberCharacters[i], kNumberCharacters[j]};
        made->pairs[i][j] = MakePicture(pair, 2, metrics);
      }
    }
    return made;
  }();
  return *set;
}

int NumberIndex(const GlyphSet& glyphs, unsigned char c) {
  return c < 128 ? glyphs.numberIndex[c] : -1;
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
  // pictures made once, which is many times faster than laying out text.
  const GlyphSet& glyphs = Glyphs();
  for (int i = 0; label[i] && i < kMaxTextLength; ++i) {
    unsigned char c = static_cast<unsigned char>(label[i]);
    const Glyph* picture = nullptr;
    int first = NumberIndex(glyphs, c);
    int second = label[i + 1] ? NumberIndex(glyphs, static_cast<unsigned char>(label[i + 1])) : -1;
    if (first >= 0 && second >= 0 && i + 1 < kMaxTextLength) {
      picture = &glyphs.pairs[first][second];
      ++i;
    } else if (c >= kFirstGlyph && c <= kLastGlyph) {
      picture = &glyphs.glyphs[c - kFirstGlyph];
    }
    if (!picture) {
      DrawOther(x, y, c);
      x += glyphs.fallbackAdvance;
      continue;
    }
    if (!picture->image.isNull()) painter.drawImage(x + picture->left, y + picture->top, picture->image);
    x += picture->advance;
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
