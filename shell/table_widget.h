// The window of one table: it paints the table through the canvas, keeps the
// horizontal scroll bar in step with the table's width and hands the mouse to
// the table's input handling.
#pragma once

#include <QPushButton>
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
  QScrollBar* verticalScrollBar() const { return verticalBar; }
  // The part of the widget the table draws in: all of it but the scroll bar.
  QSize clientSize() const;
  // Tells the table its size again, as a size change does (the column count
  // may have changed with the image).
  void UpdateRange();
  // Without a loaded image the page shows a hint instead of stale cells, and
  // the mouse selects nothing.
  void SetImageLoaded(bool loaded);
  bool showsHint() const { return !imageLoaded; }
  // Without a layout the hint says so instead, with a button for the example
  // layout when there is one.
  void SetLayoutState(bool loaded, bool exampleAvailable);
  QString hintText() const;
  QPushButton* exampleButton() const { return example; }
  // The data cell under the mouse: false when the mouse is elsewhere.
  bool HoveredCell(int32_t& column, int32_t& row) const;

 Q_SIGNALS:
  // The mouse moved onto another cell, or off the cells.
  void hoverChanged();
  // The hint's button for the example layout was pressed.
  void exampleLayoutRequested();
  // A double click on a data cell: the value editor is to open on it.
  void editRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void OnScrollAction(int action);
  void OnVerticalAction(int action);
  void TrackHover(QPoint at);

  HexTable& model;
  QScrollBar* bar;
  QScrollBar* verticalBar;
  int rowPosition = 0;  // the vertical bar's position, in pixels
  int highestRow = 0;   // where the last row meets the bottom edge
  int position = 0;         // the scroll bar's position, in pixels
  int highestPosition = 0;  // where the last column meets the right edge
  void PlaceExampleButton();

  bool imageLoaded = false;
  bool layoutLoaded = true;
  QPushButton* example = nullptr;
  QPoint hoverPoint{-1, -1};  // where the mouse is over the widget; -1 when away
  int32_t hoverColumn = -1, hoverRow = -1;
};

}  // namespace korvanel
