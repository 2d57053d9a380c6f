// The main tab bar: the nine tabs along the top of the client area, over a
// panel that the pages cover.
#pragma once

#include <QTabBar>
#include <QWidget>

namespace korvanel {

class MainTabBar : public QWidget {
  Q_OBJECT
 public:
  explicit MainTabBar(QWidget* parent);
  QTabBar* tabs() const { return tabBar; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QTabBar* tabBar;
};

}  // namespace korvanel
