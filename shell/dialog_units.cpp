// Dialog-unit conversion by the dialog font's base units.
#include "shell/dialog_units.h"

#include <QFontMetrics>

namespace korvanel {

DialogUnits::DialogUnits(const QFont& font) {
  QFontMetrics metrics(font);
  // The width of the 52 letters, averaged and rounded as dialog templates expect.
  int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  baseX = (letters / 26 + 1) / 2;
  baseY = metrics.height();
  if (baseX < 1) baseX = 1;
  if (baseY < 1) baseY = 1;
}

// units x base / divisor, rounded to nearest as the dialog manager does.
static int Scale(int units, int base, int divisor) {
  long long product = static_cast<long long>(units) * base;
  long long half = divisor / 2;
  return static_cast<int>(product >= 0 ? (product + half) / divisor : (product - half) / divisor);
}

int DialogUnits::X(int units) const { return Scale(units, baseX, 4); }
int DialogUnits::Y(int units) const { return Scale(units, baseY, 8); }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  return QRect(X(x), Y(y), X(width), Y(height));
}

}  // namespace korvanel
