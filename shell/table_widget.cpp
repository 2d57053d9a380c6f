// The table widget: Qt events mapped onto the table's painting and input.
#include "shell/table_widget.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QSignalBlocker>

#include "app/document.h"
#include "shell/cell_pictures.h"
#include "shell/qt_canvas.h"
#include "table/table_paint.h"
#include "table/table_window.h"

namespace korvanel {

TableWidget::TableWidget(HexTable& table, QWidget* parent)
    : QWidget(parent), model(table), bar(new QScrollBar(Qt::Horizontal, this)) {
  setObjectName(QStringLiteral("table"));
  // Keys reach the table through its page, from wherever the focus is; a
  // click takes the keyboard away from the text boxes, so that the arrows
  // and typed values go to the grid.
  setFocusPolicy(Qt::ClickFocus);
  // Moves are seen without a button too, as a drag outlives a release elsewhere.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  bar->setFocusPolicy(Qt::NoFocus);
  bar->setSingleStep(1);
  bar->hide();
  connect(bar, &QScrollBar::actionTriggered, this, &TableWidget::OnScrollAction);
}

QSize TableWidget::clientSize() const {
  int barHeight = bar->isVisibleTo(this) ? bar->sizeHint().height() : 0;
  return QSize(width(), qMax(0, height() - barHeight));
}

void TableWidget::UpdateRange() {
  const int barHeight = bar->sizeHint().height();
  bool shown = bar->isVisibleTo(this);
  HorizontalRange range = OnSize(model, width(), qMax(0, height() - (shown ? barHeight : 0)));
  // The bar shows only while the content is wider than the window; showing or
  // hiding it changes the client height, which the table is told again.
  bool needed = range.highestPosition > 0 && height() > barHeight;
  if (needed != shown) {
    bar->setVisible(needed);
    range = OnSize(model, width(), qMax(0, height() - (needed ? barHeight : 0)));
  }
  highestPosition = range.highestPosition;
  bar->setGeometry(0, qMax(0, height() - barHeight), width(), barHeight);
  const QSignalBlocker quiet(bar);
  bar->setRange(0, highestPosition);
  bar->setPageStep(qMax(1, range.page));
  if (!needed) {
    // Without a bar nothing could scroll the grid back: it returns to the left
    // edge, also where the grid fits exactly or the window is too low for a bar.
    position = model.scrollX != 0 ? OnHScroll(model, SB_LEFT, 0, position, 0, 0) : 0;
  } else if (position > highestPosition) {
    // A wider window leaves less to scroll: the grid follows the bar's end.
    position = OnHScroll(model, SB_THUMBPOSITION, highestPosition, position, 0, highestPosition);
  }
  bar->setSliderPosition(position);
}

void TableWidget::OnScrollAction(int action) {
  int32_t request = SB_ENDSCROLL;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: request = SB_LINELEFT; break;
    case QAbstractSlider::SliderSingleStepAdd: request = SB_LINERIGHT; break;
    case QAbstractSlider::SliderPageStepSub: request = SB_PAGELEFT; break;
    case QAbstractSlider::SliderPageStepAdd: request = SB_PAGERIGHT; break;
    case QAbstractSlider::SliderMove: request = SB_THUMBTRACK; break;
    case QAbstractSlider::SliderToMinimum: request = SB_LEFT; break;
    case QAbstractSlider::SliderToMaximum: request = SB_RIGHT; break;
    default: break;
  }
  position = OnHScroll(model, request, bar->sliderPosition(), position, 0, highestPosition);
  // The table decides the step; the bar shows where it went without asking again.
  const QSignalBlocker quiet(bar);
  bar->setSliderPosition(position);
}

void TableWidget::SetImageLoaded(bool loaded) {
  if (loaded == imageLoaded) return;
  imageLoaded = loaded;
  update();
}

void TableWidget::resizeEvent(QResizeEvent*) { UpdateRange(); }

void TableWidget::paintEvent(QPaintEvent*) {
  // The keyboard's cursor may have scrolled the grid: the bar follows.
  if (-model.scrollX != position) {
    position = -model.scrollX;
    const QSignalBlocker quiet(bar);
    bar->setSliderPosition(position);
  }
  QPainter painter(this);
  QSize client = clientSize();
  // The window's background is the header colour; the views draw over it.
  painter.fillRect(QRect(QPoint(0, 0), client),
                   QColor(RedOf(kHeaderColour), GreenOf(kHeaderColour), BlueOf(kHeaderColour)));
  painter.setClipRect(QRect(QPoint(0, 0), client));
  if (!imageLoaded) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(QPoint(0, 0), client).adjusted(12, 12, -12, -12),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     QString::fromUtf8(kNoImageHint));
    return;
  }
  // Grid cells are drawn from the pictures all table windows keep.
  QtCanvas canvas(painter, &SharedCellPictures());
  Paint(model, canvas);
}

void TableWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !imageLoaded) return;
  QPoint at = event->position().toPoint();
  OnButtonDown(model, at.x(), at.y(), event->modifiers().testFlag(Qt::ControlModifier));
}

void TableWidget::mouseMoveEvent(QMouseEvent* event) {
  QPoint at = event->position().toPoint();
  TrackHover(at);
  if (!imageLoaded) return;
  OnMouseMove(model, at.x(), at.y());
}

void TableWidget::leaveEvent(QEvent*) { TrackHover(QPoint(-1, -1)); }

void TableWidget::TrackHover(QPoint at) {
  hoverPoint = at;
  int32_t column = -1, row = -1;
  if (!HoveredCell(column, row)) column = row = -1;
  if (column == hoverColumn && row == hoverRow) return;
  hoverColumn = column;
  hoverRow = row;
  Q_EMIT hoverChanged();
}

bool TableWidget::HoveredCell(int32_t& column, int32_t& row) const {
  column = row = -1;
  if (!imageLoaded || hoverPoint.x() < 0 || !QRect(QPoint(0, 0), clientSize()).contains(hoverPoint))
    return false;
  return CellAtClientPoint(model, hoverPoint.x(), hoverPoint.y(), column, row);
}

void TableWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !imageLoaded) return;
  QPoint at = event->position().toPoint();
  OnButtonUp(model, at.x(), at.y());
}

void TableWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends this in place of the second press.
  if (event->button() != Qt::LeftButton || !imageLoaded) return;
  QPoint at = event->position().toPoint();
  OnButtonDoubleClick(model, at.x(), at.y(), event->modifiers().testFlag(Qt::ControlModifier));
}

void TableWidget::wheelEvent(QWheelEvent* event) {
  // Only the 3D view takes the wheel; elsewhere it goes on to the parent.
  event->setAccepted(imageLoaded && OnMouseWheel(model, event->angleDelta().y()));
}

}  // namespace korvanel
