// The adjust toolbar docked at the bottom of the main window: the Math box,
// "Interpolate", the percent buttons, the banner and the view tab strip.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QWidget>

namespace korvanel {

class AdjustToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit AdjustToolbar(QWidget* parent);

  QTabBar* viewTabs() const { return viewTabStrip; }
  QLineEdit* multiplicationBox() const { return multiplication; }
  QLineEdit* additionBox() const { return addition; }
  // The push button with a toolbar control id (1003, 1004, 1007 to 1013).
  QPushButton* button(int id) const;
  // The outer height, which the main window's layout keeps.
  int designHeight() const { return fixedHeight; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Tab and Enter in the Math boxes apply them, as their Apply buttons do.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnCommand(int id);

  QTabBar* viewTabStrip;
  QLineEdit* multiplication;
  QLineEdit* addition;
  int fixedHeight = 0;
};

}  // namespace korvanel
