// The window of one table: it paints the table through the canvas, keeps the
// horizontal scroll bar in step with the table's width and hands the mouse to
// the table's input handling.
#pragma once

#include <QScrollBar>
#include <QWidget>

#include "table/hex_table.h"

namespace korvanel {

class TableWidget : public QWidget {
  Q_OBJECT
 public:
  TableWidget(HexTable& table, QWidget* parent);
  HexTable& table() const { return model; }
  QScrollBar* scrollBar() const { return bar; }
  // The part of the widget the table draws in: all of it but the scroll bar.
  QSize clientSize() const;
  // Tells the table its size again, as a size change does (the column count
  // may have changed with the image).
  void UpdateRange();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void OnScrollAction(int action);

  HexTable& model;
  QScrollBar* bar;
  int position = 0;         // the scroll bar's position, in pixels
  int highestPosition = 0;  // where the last column meets the right edge
};

}  // namespace korvanel
