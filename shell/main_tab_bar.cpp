// The main tab bar's tabs and panel.
#include "shell/main_tab_bar.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

#include "app/main_window_setup.h"
#include "shell/gui_font.h"

namespace korvanel {

MainTabBar::MainTabBar(QWidget* parent) : QWidget(parent), tabBar(new QTabBar(this)) {
  tabBar->setObjectName(QStringLiteral("mainTabs"));
  tabBar->setDrawBase(false);
  tabBar->setExpanding(false);
  tabBar->setFocusPolicy(Qt::NoFocus);
  // The tab bar speaks in the program's common font.
  setFont(GuiFont());
}

void MainTabBar::resizeEvent(QResizeEvent*) {
  // The tabs take the strip above the page area.
  tabBar->setGeometry(0, 0, width(), qMin(height(), kPageTop));
}

void MainTabBar::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  frame.rect = QRect(0, kPageTop - 2, width(), qMax(0, height() - kPageTop + 2));
  frame.shape = QTabBar::RoundedNorth;
  painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

}  // namespace korvanel
