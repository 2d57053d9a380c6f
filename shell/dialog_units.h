// Dialog units to pixels, by the base units of a dialog's font: a quarter of
// the average letter width across, an eighth of the font height down.
#pragma once

#include <QFont>
#include <QRect>

namespace korvanel {

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  int X(int units) const;
  int Y(int units) const;
  QRect Rect(int x, int y, int width, int height) const;
  int baseX = 1, baseY = 1;
};

}  // namespace korvanel
