// The icons, the banner and the About picture, drawn with QPainter.
#include "shell/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace korvanel {

// A small map of coloured cells with a rising curve across it.
QPixmap ProgramMark(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing, true);
  const int cells = 4;
  const double cell = size / double(cells);
  for (int r = 0; r < cells; ++r) {
    for (int c = 0; c < cells; ++c) {
      double t = (c + (cells - 1 - r)) / double(2 * cells - 2);
      QColor colour(int(64 + 191 * t), 64, int(255 - 191 * t));
      p.fillRect(QRectF(c * cell, r * cell, cell - (size >= 32 ? 1 : 0.5),
                        cell - (size >= 32 ? 1 : 0.5)),
                 colour);
    }
  }
  QPainterPath curve;
  curve.moveTo(1, size * 0.85);
  curve.cubicTo(size * 0.4, size * 0.8, size * 0.55, size * 0.2, size - 1, size * 0.15);
  p.setPen(QPen(Qt::white, qMax(2.0, size / 10.0)));
  p.drawPath(curve);
  p.setPen(QPen(Qt::black, qMax(0.8, size / 26.0)));
  p.drawPath(curve);
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  icon.addPixmap(ProgramMark(32));
  icon.addPixmap(ProgramMark(16));
  return icon;
}

QImage BannerImage() {
  QImage colour(1000, 44, QImage::Format_RGB32);
  colour.fill(Qt::white);
  {
    QPainter p(&colour);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    // A trace of engine speed across the banner, with tick marks below it.
    QPainterPath trace;
    for (int x = 0; x <= 1000; x += 10) {
      double y = 30 - 12.0 * (x / 1000.0) - 5.0 * ((x / 10) % 7 == 3 ? 1 : 0);
      if (x == 0) trace.moveTo(x, y);
      else trace.lineTo(x, y);
    }
    p.drawPath(trace);
    for (int x = 0; x < 1000; x += 25) p.drawLine(x, 41, x, x % 100 == 0 ? 36 : 39);
    p.drawLine(0, 43, 999, 43);
    QFont font("Arial");
    font.setPixelSize(24);
    font.setBold(true);
    font.setItalic(true);
    p.setFont(font);
    p.fillRect(QRect(0, 0, 168, 36), Qt::white);  // the name stands clear of the trace
    p.drawText(QRect(18, 4, 150, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Korvanel"));
  }
  return colour.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

QImage AboutPicture() {
  QImage image(70, 61, QImage::Format_RGB32);
  image.fill(QColor(212, 208, 200));
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A gauge: a dial with a coloured scale from blue to red and its needle.
    QRectF dial(7, 5, 56, 56);
    QLinearGradient ramp(dial.topLeft(), dial.topRight());
    ramp.setColorAt(0, QColor(64, 64, 255));
    ramp.setColorAt(1, QColor(255, 64, 64));
    p.setPen(QPen(QBrush(ramp), 6));
    p.drawArc(dial.adjusted(4, 4, -4, -4), 30 * 16, 120 * 16 + 30 * 16 * 2);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawEllipse(dial);
    p.setPen(QPen(Qt::black, 2.5));
    p.drawLine(QPointF(35, 33), QPointF(52, 17));
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(35, 33), 3.5, 3.5);
  }
  return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

}  // namespace korvanel
