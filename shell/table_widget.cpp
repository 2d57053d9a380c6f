// The table widget: Qt events mapped onto the table's painting and input.
#include "shell/table_widget.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QSignalBlocker>

#include "app/document.h"
#include "shell/cell_pictures.h"
#include "shell/qt_canvas.h"
#include "table/cell_cursor.h"
#include "table/table_paint.h"
#include "table/table_window.h"

namespace korvanel {

namespace {

// A scroll bar's action as the scroll request the table handles.
int32_t RequestOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINELEFT;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINERIGHT;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGELEFT;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGERIGHT;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    case QAbstractSlider::SliderToMinimum: return SB_LEFT;
    case QAbstractSlider::SliderToMaximum: return SB_RIGHT;
    default: return SB_ENDSCROLL;
  }
}

}  // namespace

TableWidget::TableWidget(HexTable& table, QWidget* parent)
    : QWidget(parent),
      model(table),
      bar(new QScrollBar(Qt::Horizontal, this)),
      verticalBar(new QScrollBar(Qt::Vertical, this)) {
  setObjectName(QStringLiteral("table"));
  // The grid takes the keyboard by a click or by Tab, away from the text
  // boxes, so that the arrows and typed values go to the cells.
  setFocusPolicy(Qt::StrongFocus);
  // Moves are seen without a button too, as a drag outlives a release elsewhere.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  bar->setFocusPolicy(Qt::NoFocus);
  bar->setSingleStep(1);
  bar->hide();
  connect(bar, &QScrollBar::actionTriggered, this, &TableWidget::OnScrollAction);
  verticalBar->setObjectName(QStringLiteral("verticalBar"));
  verticalBar->setFocusPolicy(Qt::NoFocus);
  verticalBar->setSingleStep(1);
  verticalBar->hide();
  connect(verticalBar, &QScrollBar::actionTriggered, this, &TableWidget::OnVerticalAction);
}

QSize TableWidget::clientSize() const {
  int barHeight = bar->isVisibleTo(this) ? bar->sizeHint().height() : 0;
  int barWidth = verticalBar->isVisibleTo(this) ? verticalBar->sizeHint().width() : 0;
  return QSize(qMax(0, width() - barWidth), qMax(0, height() - barHeight));
}

void TableWidget::UpdateRange() {
  const int barHeight = bar->sizeHint().height();
  const int barWidth = verticalBar->sizeHint().width();
  bool sideways = bar->isVisibleTo(this), upright = verticalBar->isVisibleTo(this);
  auto tell = [&] {
    return OnSize(model, qMax(0, width() - (upright ? barWidth : 0)),
                  qMax(0, height() - (sideways ? barHeight : 0)));
  };
  HorizontalRange range = tell();
  // Each bar shows only while the content overflows its way; showing or hiding
  // one changes the client size, which the table is told again, and may call
  // for the other (three rounds settle every case).
  for (int round = 0; round < 3; ++round) {
    const bool needSideways = range.highestPosition > 0 && height() > barHeight;
    // A vertical bar needs room for its two arrows.
    const bool needUpright = HighestRowPosition(model) > 0 && width() > barWidth &&
                             height() > 2 * barWidth;
    if (needSideways == sideways && needUpright == upright) break;
    sideways = needSideways;
    upright = needUpright;
    range = tell();
  }
  bar->setVisible(sideways);
  verticalBar->setVisible(upright);
  highestPosition = range.highestPosition;
  const int clientWidth = qMax(0, width() - (upright ? barWidth : 0));
  const int clientHeight = qMax(0, height() - (sideways ? barHeight : 0));
  bar->setGeometry(0, qMax(0, height() - barHeight), clientWidth, barHeight);
  verticalBar->setGeometry(qMax(0, width() - barWidth), 0, barWidth, clientHeight);
  const QSignalBlocker quiet(bar);
  bar->setRange(0, highestPosition);
  bar->setPageStep(qMax(1, range.page));
  if (!sideways) {
    // Without a bar nothing could scroll the grid back: it returns to the left
    // edge, also where the grid fits exactly or the window is too low for a bar.
    position = model.scrollX != 0 ? OnHScroll(model, SB_LEFT, 0, position, 0, 0) : 0;
  } else if (position > highestPosition) {
    // A wider window leaves less to scroll: the grid follows the bar's end.
    position = OnHScroll(model, SB_THUMBPOSITION, highestPosition, position, 0, highestPosition);
  }
  bar->setSliderPosition(position);

  highestRow = HighestRowPosition(model);
  const QSignalBlocker quietToo(verticalBar);
  verticalBar->setRange(0, highestRow);
  verticalBar->setPageStep(qMax(1, clientHeight - 40));
  if (!upright || rowPosition > highestRow) {
    const int wanted = upright ? highestRow : 0;
    rowPosition = model.scrollY != -wanted || rowPosition != wanted
                      ? OnVScroll(model, SB_THUMBPOSITION, wanted, rowPosition, wanted)
                      : wanted;
  }
  verticalBar->setSliderPosition(rowPosition);
}

void TableWidget::OnScrollAction(int action) {
  const int32_t request = RequestOf(action);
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

void TableWidget::SetLayoutState(bool loaded, bool exampleAvailable) {
  if (!example) {
    example = new QPushButton(QStringLiteral("Open the Example Layout"), this);
    example->setObjectName(QStringLiteral("exampleLayoutButton"));
    example->hide();
    connect(example, &QPushButton::clicked, this, &TableWidget::exampleLayoutRequested);
  }
  const bool showButton = !loaded && exampleAvailable;
  if (loaded == layoutLoaded && example->isVisibleTo(this) == showButton) return;
  layoutLoaded = loaded;
  example->setVisible(showButton);
  PlaceExampleButton();
  update();
}

QString TableWidget::hintText() const {
  return QString::fromUtf8(layoutLoaded ? kNoImageHint : kNoLayoutHint);
}

// Below the hint's text, in the middle.
void TableWidget::PlaceExampleButton() {
  if (!example) return;
  const QSize wanted = example->sizeHint();
  const QRect text = fontMetrics().boundingRect(QRect(QPoint(0, 0), clientSize()).adjusted(12, 12, -12, -12),
                                                Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                                                hintText());
  example->setGeometry((width() - wanted.width()) / 2, text.bottom() + 16, wanted.width(),
                       wanted.height());
}

void TableWidget::OnVerticalAction(int action) {
  const int32_t request = RequestOf(action);
  rowPosition = OnVScroll(model, request, verticalBar->sliderPosition(), rowPosition, highestRow);
  const QSignalBlocker quiet(verticalBar);
  verticalBar->setSliderPosition(rowPosition);
  TrackHover(hoverPoint);
}

void TableWidget::wheelEvent(QWheelEvent* event) {
  // The 3D view takes the wheel for itself; the grid scrolls with it; the
  // graph leaves it to the parent.
  if (!imageLoaded || model.viewMode == kGraphView) return event->ignore();
  if (OnMouseWheel(model, event->angleDelta().y())) return event->accept();
  if (model.viewMode != kGridView) return event->ignore();
  QPoint delta = event->angleDelta();
  // Shift turns the wheel sideways; some systems already report it as such.
  const bool sideways = event->modifiers().testFlag(Qt::ShiftModifier) || delta.y() == 0;
  const int turn = delta.y() != 0 ? delta.y() : delta.x();
  if (sideways) {
    const int32_t wanted = WheelPosition(position, turn, kWheelColumnStep, highestPosition);
    position = OnHScroll(model, SB_THUMBPOSITION, wanted, position, 0, highestPosition);
    const QSignalBlocker quiet(bar);
    bar->setSliderPosition(position);
  } else {
    const int32_t wanted = WheelPosition(rowPosition, turn, kWheelRowStep, highestRow);
    rowPosition = OnVScroll(model, SB_THUMBPOSITION, wanted, rowPosition, highestRow);
    const QSignalBlocker quiet(verticalBar);
    verticalBar->setSliderPosition(rowPosition);
  }
  TrackHover(hoverPoint);
  event->accept();
}

void TableWidget::resizeEvent(QResizeEvent*) {
  UpdateRange();
  PlaceExampleButton();
}

void TableWidget::paintEvent(QPaintEvent*) {
  // The keyboard's cursor may have scrolled the grid: the bars follow.
  if (-model.scrollX != position) {
    position = -model.scrollX;
    const QSignalBlocker quiet(bar);
    bar->setSliderPosition(position);
  }
  if (-model.scrollY != rowPosition) {
    rowPosition = -model.scrollY;
    const QSignalBlocker quiet(verticalBar);
    verticalBar->setSliderPosition(rowPosition);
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
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hintText());
    return;
  }
  // Grid cells are drawn from the pictures all table windows keep.
  QtCanvas canvas(painter, &SharedCellPictures());
  Paint(model, canvas);
}

void TableWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !imageLoaded) return;
  QPoint at = event->position().toPoint();
  // Shift+click in the grid extends the selection from the cursor (off the
  // cells it does nothing); the release that follows finds no press to finish.
  const Qt::KeyboardModifiers mods = event->modifiers();
  if (model.viewMode == kGridView && mods.testFlag(Qt::ShiftModifier) &&
      !mods.testFlag(Qt::ControlModifier)) {
    ExtendSelectionTo(model, at.x(), at.y());
    return;
  }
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
  int32_t column, row;
  if (model.viewMode == kGridView && CellAtClientPoint(model, at.x(), at.y(), column, row)) {
    // In the grid a double click on a cell is a click that selects it alone,
    // and the value editor opens on it; the release that follows finds no
    // press to finish.
    OnButtonDown(model, at.x(), at.y(), false);
    OnButtonUp(model, at.x(), at.y());
    Q_EMIT editRequested();
    return;
  }
  OnButtonDoubleClick(model, at.x(), at.y(), event->modifiers().testFlag(Qt::ControlModifier));
}


}  // namespace korvanel
