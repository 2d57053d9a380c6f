// The common GUI font and the dialog fonts.
#include "shell/gui_font.h"

#include <QFontMetrics>
#include <QStringList>

namespace korvanel {

namespace {
QFont* guiFont = nullptr;

constexpr int kGuiFontHeight = 16;  // pixels, ascent plus descent
constexpr int kGuiFontWidth = 6;    // pixels, average character width

void SubstituteDialogFaces() {
  // Dialog faces of the design that a desktop may lack: the nearest sans faces.
  const QStringList sans = {"Arial", "Liberation Sans", "Nimbus Sans", "Helvetica"};
  QFont::insertSubstitutions("MS Sans Serif", sans);
  QFont::insertSubstitutions("System", sans);
}
}  // namespace

void CreateGuiFont() {
  if (guiFont) return;
  SubstituteDialogFaces();
  QFont font("Arial");
  font.setWeight(QFont::Normal);
  font.setStyleHint(QFont::SansSerif);
  // The largest pixel size whose full height still fits the 16 pixels.
  int size = kGuiFontHeight;
  for (; size > 6; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).height() <= kGuiFontHeight) break;
  }
  font.setPixelSize(size);
  int average = QFontMetrics(font).averageCharWidth();
  if (average > 0) {
    int stretch = (100 * kGuiFontWidth + average / 2) / average;
    if (stretch < 50) stretch = 50;
    if (stretch > 200) stretch = 200;
    font.setStretch(stretch);
  }
  guiFont = new QFont(font);  // kept for the whole run, like the program's other fonts
}

const QFont& GuiFont() {
  if (!guiFont) CreateGuiFont();
  return *guiFont;
}

QFont PageDialogFont() {
  SubstituteDialogFaces();
  QFont font("MS Sans Serif");
  font.setPointSize(8);
  return font;
}

QFont AboutDialogFont() {
  SubstituteDialogFaces();
  QFont font("System");
  font.setPointSize(8);
  font.setWeight(QFont::Bold);
  return font;
}

}  // namespace korvanel
