// QPainter drawing of the canvas operations, with pens kept per colour.
#include "shell/qt_canvas.h"

#include <QBrush>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPen>
#include <QPoint>
#include <QTransform>
#include <cmath>

#include "shell/cell_pictures.h"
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

// Brushes of the graph's markers, kept the same way.
StyleCache<QBrush>& Brushes() {
  static StyleCache<QBrush> cache;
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
  int ascent = 0;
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
    made->ascent = metrics.ascent();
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

// Walks a label as Text stamps it: stamp(picture, x) for each picture, in
// order, and other(c, x) for a character without one.
template <typename Stamp, typename Other>
void ForEachStamp(const GlyphSet& glyphs, int x, const char* label, Stamp stamp, Other other) {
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
      other(c, x);
      x += glyphs.fallbackAdvance;
      continue;
    }
    stamp(*picture, x);
    x += picture->advance;
  }
}

// True when every pixel the label's pictures cover lies inside `cell`, and
// every character has a picture.
bool StampsInside(int x, int y, const char* label, const Rect& cell) {
  bool inside = true;
  ForEachStamp(
      Glyphs(), x, label,
      [&](const Glyph& picture, int at) {
        if (picture.image.isNull()) return;
        int left = at + picture.left, top = y + picture.top;
        if (left < cell.left || top < cell.top || left + picture.image.width() > cell.right ||
            top + picture.image.height() > cell.bottom)
          inside = false;
      },
      [&](unsigned char, int) { inside = false; });
  return inside;
}

// Whether the painter draws plainly through at most a whole-pixel shift.
bool ShiftsOnly(const QPainter& painter) {
  const QTransform& t = painter.deviceTransform();
  return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
         t.dy() == std::floor(t.dy()) && painter.opacity() == 1.0 &&
         painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// Whether the painter's pixels are a 32-bit image's (a window's backing
// store, a picture being made).
bool PaintsIntoImage(QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster) return false;
  QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return false;
  QImage::Format format = static_cast<QImage*>(device)->format();
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// Markers go out together up to this many a call.
constexpr int kMarkerBatch = 64;

bool Overlaps(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Whether two of the rectangles share a pixel. The graph's markers come from
// left to right, so a sweep finds it at once; other orders are compared pair
// by pair.
bool AnyOverlap(const Rect* rects, int count) {
  bool leftToRight = true;
  for (int i = 1; i < count && leftToRight; ++i) leftToRight = rects[i - 1].left <= rects[i].left;
  for (int i = 0; i < count; ++i) {
    if (Empty(rects[i])) continue;
    for (int j = i + 1; j < count; ++j) {
      if (leftToRight && rects[j].left >= rects[i].right) break;  // so are all after it
      if (!Empty(rects[j]) && Overlaps(rects[i], rects[j])) return true;
    }
  }
  return false;
}

// Polylines go out in pieces of this many points.
constexpr int kPolylineChunk = 64;

}  // namespace

QtCanvas::QtCanvas(QPainter& painter, CellPictures* cells) : painter(painter), cells(cells) {
  painter.setFont(GuiFont());
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBackgroundMode(Qt::TransparentMode);
  ascent = Glyphs().ascent;
  text.reserve(256);
  QPaintDevice* device = painter.device();
  if (!painter.hasClipping() && device && painter.deviceTransform().isIdentity())
    painter.setClipRect(QRect(0, 0, device->width(), device->height()));
  shiftOnly = ShiftsOnly(painter);
  pictureDevice = shiftOnly && PaintsIntoImage(painter);
}

QtCanvas::~QtCanvas() {
  cellCanvas.reset();
  if (cellPainter.isActive()) cellPainter.end();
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
  ForEachStamp(
      Glyphs(), x, label,
      [&](const Glyph& picture, int at) {
        if (!picture.image.isNull()) painter.drawImage(at + picture.left, y + picture.top, picture.image);
      },
      [&](unsigned char c, int at) { DrawOther(at, y, c); });
}

void QtCanvas::DrawOther(int x, int y, unsigned char c) {
  text.resize(1);
  text[0] = QChar(c);
  painter.setPen(Qt::black);
  painter.drawText(x, y + ascent, text);
}

void QtCanvas::Line(Point from, Point to, ColourValue colour) {
  if (shiftOnly && (from.x == to.x || from.y == to.y)) {
    // A one-pixel line along an axis covers both its ends: a fill of them.
    int left = from.x < to.x ? from.x : to.x, right = from.x < to.x ? to.x : from.x;
    int top = from.y < to.y ? from.y : to.y, bottom = from.y < to.y ? to.y : from.y;
    painter.fillRect(QRect(left, top, right - left + 1, bottom - top + 1), ToQColor(colour));
    return;
  }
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

void QtCanvas::Markers(const Rect* rects, const ColourValue* fills, int count) {
  if (!rects || !fills || count <= 0) return;
  if (!shiftOnly || count > kMarkerBatch || AnyOverlap(rects, count)) {
    Canvas::Markers(rects, fills, count);
    return;
  }
  // No two markers share a pixel, so the order among them does not matter:
  // all outlines in one call, then the insides, one call per colour.
  QRect batch[kMarkerBatch];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const Rect& r = rects[i];
    if (!Empty(r)) batch[n++] = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(Brushes().Get(MakeColour(0, 0, 0)));
  painter.drawRects(batch, n);
  bool done[kMarkerBatch] = {};
  for (int i = 0; i < count; ++i) {
    if (done[i]) continue;
    n = 0;
    for (int j = i; j < count; ++j) {
      const Rect& r = rects[j];
      if (done[j] || fills[j] != fills[i]) continue;
      done[j] = true;
      if (!Empty(r) && r.right - r.left > 2 && r.bottom - r.top > 2)
        batch[n++] = QRect(r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2);
    }
    if (n == 0) continue;
    painter.setBrush(Brushes().Get(fills[i]));
    painter.drawRects(batch, n);
  }
  painter.setBrush(Qt::NoBrush);
}

void QtCanvas::DataCell(const Rect& cell, bool filled, ColourValue fill, int textX, int textY,
                        const char* label) {
  // An unfilled cell shows what lay beneath it: it has no picture of its own.
  if (filled && DrawFromPicture(static_cast<int>(CellPictures::Kind::Data), cell, fill, textX,
                                textY, label))
    return;
  Canvas::DataCell(cell, filled, fill, textX, textY, label);
}

void QtCanvas::HeaderCell(const Rect& cell, ColourValue fill, int textX, int textY,
                          const char* label) {
  if (DrawFromPicture(static_cast<int>(CellPictures::Kind::Header), cell, fill, textX, textY,
                      label))
    return;
  Canvas::HeaderCell(cell, fill, textX, textY, label);
}

bool QtCanvas::DrawFromPicture(int kind, const Rect& cell, ColourValue fill, int textX, int textY,
                               const char* label) {
  // A cell is drawn over its whole rectangle by opaque fills first, and its
  // text stays inside: its pixels depend on nothing but its key, so a copy
  // of them in a 32-bit image of the same pixel arithmetic is the cell.
  if (!cells || !pictureDevice) return false;
  if (cell.right - cell.left != CellPictures::kSlotWidth ||
      cell.bottom - cell.top != CellPictures::kSlotHeight)
    return false;
  auto cellKind = static_cast<CellPictures::Kind>(kind);
  CellPictures::Key key;
  if (!CellPictures::MakeKey(cellKind, cell, fill, textX, textY, label, key)) return false;
  int slot = cells->Find(key);
  if (slot < 0) {
    if (label && !StampsInside(textX, textY, label, cell)) return false;
    slot = cells->Insert(key);
    if (!cellPainter.isActive()) {
      cellPainter.begin(&cells->Pictures());
      cellCanvas = std::make_unique<QtCanvas>(cellPainter);
    }
    // The same calls as the cell's own drawing, moved into its slot.
    QRect place = cells->SlotRect(slot);
    int dx = place.left() - cell.left, dy = place.top() - cell.top;
    Rect moved{cell.left + dx, cell.top + dy, cell.right + dx, cell.bottom + dy};
    if (cellKind == CellPictures::Kind::Data)
      cellCanvas->Canvas::DataCell(moved, true, fill, textX + dx, textY + dy, label);
    else
      cellCanvas->Canvas::HeaderCell(moved, fill, textX + dx, textY + dy, label);
  }
  painter.drawImage(QPoint(cell.left, cell.top), cells->Pictures(), cells->SlotRect(slot));
  return true;
}

}  // namespace korvanel
