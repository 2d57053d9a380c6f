// QPainter drawing of the canvas' filled polygons, with brushes and pens kept per colour.
#include <QBrush>
#include <QLine>
#include <QPen>
#include <QPoint>

#include "shell/qt_canvas.h"

namespace korvanel {

namespace {

// The 3D view fills up to 961 quadrilaterals a paint, each in a shaded colour
// of its own, so a search through a short list would be slow and a new brush
// per call would allocate. Styles are kept in a direct-mapped cache instead:
// the colour picks the slot, and a slot that held another colour is given the
// new one in place (a brush or pen not shared with the painter changes colour
// without allocating).
constexpr int kSlotBits = 11;
constexpr int kSlotCount = 1 << kSlotBits;

int SlotOf(ColourValue colour) {
  // Fibonacci hashing spreads neighbouring shades over the whole table.
  return static_cast<int>((colour * 2654435769u) >> (32 - kSlotBits));
}

// Solid brushes; pens one pixel wide whatever the painter's scale (cosmetic),
// which the raster engine draws on its fast path, not through its stroker.
inline void Prepare(QBrush&) {}
inline void Prepare(QPen& pen) {
  pen.setWidth(0);
  pen.setCosmetic(true);
}

template <typename Style>
struct DirectCache {
  ColourValue colours[kSlotCount] = {};
  bool made[kSlotCount] = {};
  Style styles[kSlotCount];

  const Style& Get(ColourValue colour) {
    const int slot = SlotOf(colour);
    const QColor wanted(RedOf(colour), GreenOf(colour), BlueOf(colour));
    if (!made[slot]) {
      styles[slot] = Style(wanted);
      Prepare(styles[slot]);
      made[slot] = true;
    } else if (colours[slot] != colour) {
      styles[slot].setColor(wanted);
    }
    colours[slot] = colour;
    return styles[slot];
  }
};

DirectCache<QBrush>& PolygonBrushes() {
  static auto* cache = new DirectCache<QBrush>;
  return *cache;
}

DirectCache<QPen>& PolygonPens() {
  static auto* cache = new DirectCache<QPen>;
  return *cache;
}

}  // namespace

void QtCanvas::Polygon(const Point* points, int count, ColourValue fill, ColourValue edge,
                       uint32_t edges) {
  if (!points || count < 3) return;
  const int n = count < kMaxPolygonPoints ? count : kMaxPolygonPoints;
  const uint32_t allEdges = (1u << n) - 1;
  QPoint corners[kMaxPolygonPoints];
  for (int i = 0; i < n; ++i) corners[i] = QPoint(points[i].x, points[i].y);
  painter.setBrush(PolygonBrushes().Get(fill));
  // The brush stays set: the other operations fill with fillRect, which does
  // not use it, and lines and polylines draw no inside.
  if ((edges & allEdges) == allEdges) {
    painter.setPen(PolygonPens().Get(edge));
    painter.drawPolygon(corners, n);
    return;
  }
  painter.setPen(Qt::NoPen);
  painter.drawPolygon(corners, n);
  if ((edges & allEdges) == 0) return;
  QLine sides[kMaxPolygonPoints];
  int sideCount = 0;
  for (int i = 0; i < n; ++i)
    if (edges & (1u << i)) sides[sideCount++] = QLine(corners[i], corners[(i + 1) % n]);
  painter.setPen(PolygonPens().Get(edge));
  painter.drawLines(sides, sideCount);
}

}  // namespace korvanel
