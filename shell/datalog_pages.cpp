// The Datalogging and Digital Dash pages, and the column mapping and fuel correction dialogs.
#include "shell/datalog_pages.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/log_view.h"
#include "rom/session.h"

namespace korvanel {

namespace {

// Shows an engine log as a table, a plot, a replay and large gauges, and lets the user map its
// columns and correct a fuel map from it. The pages keep no log of their own: they read the shared
// log view through View() and change it through TheLogView(), so they agree on the current sample.
// On the Datalogging page a click, a step or a replay tick sets the current sample there first and
// then calls ShowCurrent(), which redraws the page and emits currentChanged. Reload() refills the
// page from the view. The mapping dialog only hands back a mapping, while the correction dialog
// drives a preview in the shared view and must end it.
const LogView& View() { return TheLogView(); }

// The replay's pace: the log's own sample rate, read from its time column
// (the median step of its first samples), or 50 a second without one.
double SampleRate(const Datalog& log) {
  // Three samples give at least two steps to compare; a shorter log or one without a time column
  // gets the fixed pace.
  if (!log.mapping.Has(LogChannel::Time) || log.Samples() < 3) return 50;
  double steps[64];
  int n = 0;
  for (int64_t i = 1; i < log.Samples() && n < 64; ++i) {
    const double dt = log.ChannelValue(LogChannel::Time, i) - log.ChannelValue(LogChannel::Time, i - 1);
    // Repeated, backward or unreadable times are skipped, which also keeps zero out of the
    // division below. Skipped steps do not count towards the 64, so the scan may go further than
    // 64 samples into the log.
    if (dt > 0 && std::isfinite(dt)) steps[n++] = dt;
  }
  if (n == 0) return 50;
  std::sort(steps, steps + n);
  // The median ignores pauses in logging: steps of 0.02, 0.02 and 0.5 s give 0.02 and so 50
  // samples a second, where their mean would give fewer than 6. With an even number of steps this
  // takes the upper of the two middle ones.
  return 1.0 / steps[n / 2];
}

// Infinity and NaN become a dash, so a reading that is missing is never shown as a number.
QString Number(double v, int decimals) {
  return std::isfinite(v) ? QString::number(v, 'f', decimals) : QStringLiteral("-");
}

// Indexed by the numeric value of LogChannel, so the order must follow that enumeration, and a new
// channel needs its caption here.
constexpr const char* kChannelCaptions[kLogChannelCount] = {
    "Engine speed", "Manifold pressure", "Mixture", "Time", "Throttle", "Coolant", "Cam stage"};
// The combo box index is cast straight to PressureUnit and back, so these must stand in the order
// of that enumeration.
constexpr const char* kPressureUnits[] = {"kPa absolute", "bar absolute", "psi gauge", "In/Hg vacuum"};

}  // namespace

// --- The log as a table

void LogTableModel::Reload() {
  // The model holds no data, since the other methods read the shared log at each call. The reset
  // makes attached views drop what they remember and ask again for the counts and headers.
  beginResetModel();
  endResetModel();
}

int LogTableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: only the invisible root has rows, and a cell has no children.
  if (parent.isValid()) return 0;
  // A view holds at most INT_MAX rows; a log holds at most a million.
  return static_cast<int>(View().Log().Samples());
}

int LogTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : View().Log().Columns();
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
  // The log takes the column first and the row second, the reverse of the usual order for a model
  // index.
  const float v = View().Log().Value(index.column(), index.row());
  // Values that are not finite give an empty cell. The others are shown to 7 significant digits,
  // about as many as a float can hold.
  return std::isfinite(v) ? QVariant(QString::number(static_cast<double>(v), 'g', 7)) : QVariant(QString());
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  // Rows are numbered from 1, as in the position label, so the row headed 1 is sample 0.
  if (orientation == Qt::Vertical) return section + 1;
  return QString::fromUtf8(View().Log().Name(section));
}

// --- The time plot

LogTimePlot::LogTimePlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("logTimePlot"));
  setMinimumHeight(120);
  // Qt fills the widget with the Window colour before each paint, so paintEvent can draw on white
  // without clearing first.
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  setPalette(colours);
}

void LogTimePlot::SetColumn(int chosen) {
  // An index outside the log, such as the -1 of an empty combo box, is accepted here; paintEvent
  // then draws the hint in place of a curve.
  column = chosen;
  update();
}

qint64 LogTimePlot::SampleAt(int x) const {
  const int64_t n = View().Log().Samples();
  // With one sample or none the answer is sample 0, and a width of one pixel would make the
  // division below divide by zero.
  if (n <= 1 || width() <= 1) return 0;
  const double t = static_cast<double>(x) / (width() - 1);
  // The left edge is the first sample and the right edge the last, with positions outside the
  // widget clamped to them. In a plot 101 pixels wide with 1,001 samples, x = 50 gives 0.5 and so
  // sample 500.
  return static_cast<qint64>(std::llround(std::clamp(t, 0.0, 1.0) * static_cast<double>(n - 1)));
}

void LogTimePlot::mousePressEvent(QMouseEvent* event) {
  Q_EMIT sampleChosen(SampleAt(static_cast<int>(event->position().x())));
}

void LogTimePlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const Datalog& log = View().Log();
  const int w = width(), h = height();
  painter.setPen(QColor(200, 200, 200));
  painter.drawRect(0, 0, w - 1, h - 1);
  if (log.Empty() || column < 0 || column >= log.Columns() || w < 4 || h < 20) {
    painter.setPen(Qt::gray);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Open a log to see it over time"));
    return;
  }
  const float* values = log.Column(column);
  const int64_t n = log.Samples();
  float low = INFINITY, high = -INFINITY;
  for (int64_t i = 0; i < n; ++i)
    if (std::isfinite(values[i])) low = std::min(low, values[i]), high = std::max(high, values[i]);
  // A column without a single finite value leaves low at infinity and high at minus infinity, so
  // only the frame is drawn.
  if (!(high >= low)) return;
  // yOf divides by the span, so a constant column needs one above zero: a column of 5s is scaled
  // from 5 to 6 and runs along the bottom.
  if (high == low) high = low + 1;
  // The top margin leaves room for the caption, whose baseline is at 12.
  const int top = 16, bottom = h - 6;
  // Screen y grows downwards, so the value is subtracted from the bottom. At a height of 126 the
  // curve lies between 16 and 120, and a value halfway up the span lands on 120 - 52 = 68.
  auto yOf = [&](float v) { return bottom - static_cast<int>((v - low) / (high - low) * static_cast<float>(bottom - top)); };
  // Each pixel column shows the least and the most of its samples, so a long
  // log's spikes stay visible.
  painter.setPen(QColor(0, 90, 200));
  for (int x = 0; x < w; ++x) {
    // Samples are shared out over the pixels by integer division: 1,000 samples on 500 pixels give
    // pixel 0 samples 0 and 1. When there are fewer samples than pixels, first + 1 keeps at least
    // one in each range, so 100 samples on 400 pixels repeat each sample over four pixels.
    const int64_t first = n * x / w, last = std::max(first + 1, n * (x + 1) / w);
    float a = INFINITY, b = -INFINITY;
    for (int64_t i = first; i < last && i < n; ++i)
      if (std::isfinite(values[i])) a = std::min(a, values[i]), b = std::max(b, values[i]);
    // If no sample under this pixel is finite, a stays above b and the curve has a gap here.
    if (a <= b) painter.drawLine(x, yOf(a), x, yOf(b));
  }
  painter.setPen(Qt::black);
  painter.drawText(4, 12, QStringLiteral("%1: %2 to %3").arg(QString::fromUtf8(log.Name(column)))
                              .arg(static_cast<double>(low), 0, 'g', 5).arg(static_cast<double>(high), 0, 'g', 5));
  // The marker uses the scale of SampleAt in reverse, so it appears where a click chose the
  // sample: with 101 pixels and 1,001 samples, sample 500 is drawn at 500 * 100 / 1000 = 50. A
  // single sample is drawn at the left edge, which avoids dividing by zero.
  const int x = n > 1 ? static_cast<int>(View().Current() * (w - 1) / (n - 1)) : 0;
  painter.setPen(QPen(QColor(255, 0, 255), 2));
  painter.drawLine(x, 0, x, h);
}

// --- The Datalogging page

DatalogPage::DatalogPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("datalogPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);

  auto* top = new QHBoxLayout;
  auto* open = new QPushButton(QStringLiteral("Open Log..."), this);
  open->setObjectName(QStringLiteral("openLog"));
  auto* mapping = new QPushButton(QStringLiteral("Columns..."), this);
  mapping->setObjectName(QStringLiteral("logColumns"));
  summary = new QLabel(this);
  summary->setObjectName(QStringLiteral("logSummary"));
  top->addWidget(open);
  top->addWidget(mapping);
  top->addWidget(summary, 1);
  layout->addLayout(top);

  auto* shown = new QHBoxLayout;
  shown->addWidget(new QLabel(QStringLiteral("On the maps:"), this));
  overlay = new QComboBox(this);
  overlay->setObjectName(QStringLiteral("logOverlay"));
  // ApplyOverlay casts the index to OverlayKind and Reload casts it back, so the entries must keep
  // the order of that enumeration. Index 2, the mean, is also what enables the column box beside
  // it.
  overlay->addItems({QStringLiteral("Nothing"), QStringLiteral("Hit counts"), QStringLiteral("Mean of")});
  meanColumn = new QComboBox(this);
  meanColumn->setObjectName(QStringLiteral("logMeanColumn"));
  style = new QComboBox(this);
  style->setObjectName(QStringLiteral("logOverlayStyle"));
  style->addItems({QStringLiteral("as numbers"), QStringLiteral("as a shade")});
  trace = new QCheckBox(QStringLiteral("Trace"), this);
  trace->setObjectName(QStringLiteral("logTrace"));
  trace->setChecked(View().TraceShown());
  shown->addWidget(overlay);
  shown->addWidget(meanColumn);
  shown->addWidget(style);
  shown->addWidget(trace);
  shown->addSpacing(20);
  shown->addWidget(new QLabel(QStringLiteral("Plot:"), this));
  plotColumn = new QComboBox(this);
  plotColumn->setObjectName(QStringLiteral("logPlotColumn"));
  shown->addWidget(plotColumn);
  shown->addStretch(1);
  layout->addLayout(shown);

  view = new QTableView(this);
  view->setObjectName(QStringLiteral("logTable"));
  model = new LogTableModel(view);
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->verticalHeader()->setDefaultSectionSize(18);
  layout->addWidget(view, 3);
  timePlot = new LogTimePlot(this);
  layout->addWidget(timePlot, 2);

  auto* replay = new QHBoxLayout;
  auto* back = new QPushButton(QStringLiteral("< Step"), this);
  back->setObjectName(QStringLiteral("stepBack"));
  play = new QPushButton(QStringLiteral("Play"), this);
  play->setObjectName(QStringLiteral("play"));
  auto* forward = new QPushButton(QStringLiteral("Step >"), this);
  forward->setObjectName(QStringLiteral("stepForward"));
  replaySlider = new QSlider(Qt::Horizontal, this);
  replaySlider->setObjectName(QStringLiteral("replaySlider"));
  position = new QLabel(this);
  position->setObjectName(QStringLiteral("replayPosition"));
  position->setMinimumWidth(220);
  replay->addWidget(back);
  replay->addWidget(play);
  replay->addWidget(forward);
  replay->addWidget(replaySlider, 1);
  replay->addWidget(position);
  layout->addLayout(replay);

  connect(open, &QPushButton::clicked, this, &DatalogPage::openRequested);
  connect(mapping, &QPushButton::clicked, this, &DatalogPage::mappingRequested);
  connect(overlay, &QComboBox::currentIndexChanged, this, [this] { ApplyOverlay(); });
  connect(meanColumn, &QComboBox::currentIndexChanged, this, [this] { ApplyOverlay(); });
  connect(style, &QComboBox::currentIndexChanged, this, [this] { ApplyOverlay(); });
  connect(trace, &QCheckBox::toggled, this, [](bool on) { TheLogView().SetTrace(on); });
  connect(plotColumn, &QComboBox::currentIndexChanged, this, [this](int i) { timePlot->SetColumn(i); });
  connect(replaySlider, &QSlider::valueChanged, this, [this](int value) {
    // Nothing needs to change when the slider reports the sample that is already current.
    if (value == TheLogView().Current()) return;
    TheLogView().SetCurrent(value);
    ShowCurrent();
  });
  connect(timePlot, &LogTimePlot::sampleChosen, this, [this](qint64 sample) {
    TheLogView().SetCurrent(sample);
    ShowCurrent();
  });
  connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
    TheLogView().SetCurrent(index.row());
    ShowCurrent();
  });
  connect(back, &QPushButton::clicked, this, [this] { StepBy(-1); });
  connect(forward, &QPushButton::clicked, this, [this] { StepBy(1); });
  connect(play, &QPushButton::clicked, this, [this] {
    // One button starts and pauses the replay, and the timer's state decides which. Pausing leaves
    // the current sample alone, so the next start goes on from there.
    if (timer.isActive()) {
      timer.stop();
      play->setText(QStringLiteral("Play"));
      return;
    }
    if (!TheLogView().Active()) return;
    // Playing from the last sample starts again at the beginning, as the first tick would
    // otherwise stop at once.
    if (TheLogView().Current() + 1 >= TheLogView().Log().Samples()) TheLogView().SetCurrent(0);
    // Tick works out its position from this sample and the time since the clock was restarted, so
    // the two must be set together.
    playStartSample = TheLogView().Current();
    clock.restart();
    timer.start();
    play->setText(QStringLiteral("Pause"));
  });
  // The play button calls restart(), which Qt defines only for an elapsed timer that has been
  // started before.
  clock.start();
  // This sets how often the display is refreshed, 25 times a second, and not the pace of the
  // replay, which comes from the clock.
  timer.setInterval(40);
  connect(&timer, &QTimer::timeout, this, [this] { Tick(); });
  // Comes last because it fills the widgets and the model made above.
  Reload();
}

void DatalogPage::Reload() {
  // A running replay counts from a sample of the log it was started on, so it must not go on over
  // a newly loaded one.
  timer.stop();
  play->setText(QStringLiteral("Play"));
  const Datalog& log = View().Log();
  model->Reload();
  // Clearing and refilling the boxes would otherwise run ApplyOverlay and overwrite the shared
  // overlay settings before they are read below. The blockers last until the method returns, so
  // the plot's column and the enabled state of the mean box are set by hand.
  const QSignalBlocker blockMean(meanColumn), blockPlot(plotColumn), blockOverlay(overlay), blockStyle(style);
  meanColumn->clear();
  plotColumn->clear();
  for (int32_t c = 0; c < log.Columns(); ++c) {
    meanColumn->addItem(QString::fromUtf8(log.Name(c)));
    plotColumn->addItem(QString::fromUtf8(log.Name(c)));
  }
  const int mixture = log.mapping.ColumnOf(LogChannel::Mixture);
  const int speed = log.mapping.ColumnOf(LogChannel::Speed);
  // A mean column already chosen in the shared view is kept; a negative one means none is chosen,
  // and the mapped mixture column is offered instead.
  meanColumn->setCurrentIndex(View().MeanColumn() >= 0 ? View().MeanColumn() : mixture);
  plotColumn->setCurrentIndex(mixture >= 0 ? mixture : speed);
  timePlot->SetColumn(plotColumn->currentIndex());
  overlay->setCurrentIndex(static_cast<int>(View().Kind()));
  style->setCurrentIndex(View().Style() == OverlayCells::Shade ? 1 : 0);
  meanColumn->setEnabled(overlay->currentIndex() == 2);
  // An empty log would give an upper end of -1, so it is held at 0.
  replaySlider->setRange(0, static_cast<int>(std::max<int64_t>(0, log.Samples() - 1)));
  if (log.Empty()) {
    summary->setText(QStringLiteral("No log is open."));
  } else {
    QString missing;
    // These three are named in the summary when no column is mapped to them. Without speed and
    // mixture the text reads "No column for: engine speed, mixture."
    for (LogChannel channel : {LogChannel::Speed, LogChannel::Pressure, LogChannel::Mixture})
      if (!log.mapping.Has(channel))
        missing += (missing.isEmpty() ? QStringLiteral(" No column for: ") : QStringLiteral(", ")) +
                   QString::fromLatin1(kChannelCaptions[static_cast<int>(channel)]).toLower();
    const LogReadNotes& notes = log.Notes();
    QString faults;
    if (notes.notNumbers > 0)
      faults = QStringLiteral(" %1 fields were no numbers (the first: line %2, field %3).")
                   .arg(notes.notNumbers).arg(notes.firstBadLine).arg(notes.firstBadField);
    if (notes.lastLineCut) faults += QStringLiteral(" The last line was incomplete and was left out.");
    summary->setText(QStringLiteral("%1: %2 samples, %3 columns.%4%5")
                         .arg(QString::fromUtf8(log.Path().c_str()))
                         .arg(log.Samples())
                         .arg(log.Columns())
                         .arg(missing.isEmpty() ? QString() : missing + QStringLiteral("."))
                         .arg(faults));
  }
  ShowCurrent();
}

void DatalogPage::ApplyOverlay() {
  meanColumn->setEnabled(overlay->currentIndex() == 2);
  // All three settings are handed over together whichever box changed, so the shared view always
  // matches what the boxes show.
  TheLogView().SetOverlay(static_cast<OverlayKind>(overlay->currentIndex()),
                          style->currentIndex() == 1 ? OverlayCells::Shade : OverlayCells::Numbers,
                          meanColumn->currentIndex());
}

void DatalogPage::StepBy(qint64 samples) {
  TheLogView().Step(samples);
  ShowCurrent();
}

void DatalogPage::Tick() {
  const Datalog& log = View().Log();
  // The position comes from the elapsed time and not from a count of ticks, so a late tick skips
  // samples and the replay keeps its pace. Started at sample 100 with 50 samples a second, 400 ms
  // later it is at 100 + 20 = 120.
  const qint64 target = playStartSample + static_cast<qint64>(clock.elapsed() * SampleRate(log) / 1000.0);
  // The target may lie past the end, so the replay settles on the last sample and the button
  // returns to Play.
  if (target >= log.Samples() - 1) {
    TheLogView().SetCurrent(log.Samples() - 1);
    timer.stop();
    play->setText(QStringLiteral("Play"));
  } else {
    TheLogView().SetCurrent(target);
  }
  ShowCurrent();
}

void DatalogPage::ShowCurrent() {
  const Datalog& log = View().Log();
  const int64_t current = View().Current();
  {
    // Moving the slider from code must not come back through valueChanged as if the user had
    // dragged it.
    const QSignalBlocker block(replaySlider);
    replaySlider->setValue(static_cast<int>(current));
  }
  if (log.Empty()) {
    position->setText(QString());
  } else {
    const double time = log.ChannelValue(LogChannel::Time, current);
    position->setText(QStringLiteral("Sample %1 of %2%3").arg(current + 1).arg(log.Samples())
                          .arg(std::isfinite(time) ? QStringLiteral(", %1 s").arg(time, 0, 'f', 2) : QString()));
    const QModelIndex index = model->index(static_cast<int>(current), 0);
    // Selecting the row from code does not emit clicked, which only the mouse does, so this does
    // not call ShowCurrent again.
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
  }
  timePlot->update();
  // Sent even when the sample is the same as before, since Reload also ends here and the log
  // itself may have changed.
  Q_EMIT currentChanged();
}

// --- The Digital Dash page

DigitalDashPage::DigitalDashPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("digitalDash"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(20, 20, 20, 20);
  caption = new QLabel(this);
  caption->setObjectName(QStringLiteral("dashCaption"));
  grid->addWidget(caption, 0, 0, 1, 3);
  // Time gets no box because it is part of the caption. Its entry in values is therefore not
  // filled here, which is why ShowCurrent tests each label before using it.
  const LogChannel shown[] = {LogChannel::Speed,    LogChannel::Pressure, LogChannel::Mixture,
                              LogChannel::Throttle, LogChannel::Coolant,  LogChannel::CamStage};
  QFont big = font();
  big.setPointSize(36);
  big.setBold(true);
  for (int i = 0; i < 6; ++i) {
    const int channel = static_cast<int>(shown[i]);
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    auto* name = new QLabel(QString::fromLatin1(kChannelCaptions[channel]), box);
    values[channel] = new QLabel(QStringLiteral("-"), box);
    values[channel]->setObjectName(QStringLiteral("dash_%1").arg(QString::fromLatin1(ChannelName(shown[i]))));
    values[channel]->setFont(big);
    values[channel]->setMinimumWidth(260);
    column->addWidget(name);
    column->addWidget(values[channel]);
    box->setStyleSheet(QStringLiteral("background: #202830; color: #f0f0f0; border-radius: 6px;"));
    // Row 0 holds the caption, and the boxes follow three to a row: i = 4 goes to row 2, column 1.
    grid->addWidget(box, 1 + i / 3, i % 3);
  }
  // The empty row below the boxes takes the spare height, so they stay together at the top.
  grid->setRowStretch(3, 1);
  ShowCurrent();
}

void DigitalDashPage::ShowCurrent() {
  const Datalog& log = View().Log();
  const int64_t i = View().Current();
  auto set = [&](LogChannel channel, const QString& text) {
    // The text is built before this test, so a channel without a column shows a bare dash, while a
    // mapped channel with an unreadable value shows a dash followed by its unit.
    if (QLabel* label = values[static_cast<int>(channel)]) label->setText(log.mapping.Has(channel) ? text : QStringLiteral("-"));
  };
  if (log.Empty()) {
    caption->setText(QStringLiteral("Open a log (File > Open Log...) and replay it on the Datalogging page."));
    for (QLabel* label : values)
      if (label) label->setText(QStringLiteral("-"));
    return;
  }
  const double time = log.ChannelValue(LogChannel::Time, i);
  caption->setText(QStringLiteral("Sample %1 of %2%3").arg(i + 1).arg(log.Samples())
                       .arg(std::isfinite(time) ? QStringLiteral(", %1 s").arg(time, 0, 'f', 2) : QString()));
  set(LogChannel::Speed, Number(log.ChannelValue(LogChannel::Speed, i), 0) + QStringLiteral(" rpm"));
  set(LogChannel::Pressure, Number(log.ChannelValue(LogChannel::Pressure, i), 1) + QStringLiteral(" kPa"));
  set(LogChannel::Mixture, Number(log.ChannelValue(LogChannel::Mixture, i), 2) + QStringLiteral(" AFR"));
  set(LogChannel::Throttle, Number(log.ChannelValue(LogChannel::Throttle, i), 1) + QStringLiteral(" %"));
  set(LogChannel::Coolant, Number(log.ChannelValue(LogChannel::Coolant, i), 1) + QStringLiteral(" \u00b0C"));
  set(LogChannel::CamStage, log.HighCam(i) ? QStringLiteral("High") : QStringLiteral("Low"));
}

// --- The column mapping

LogMappingDialog::LogMappingDialog(const Datalog& log, QWidget* parent) : QDialog(parent), start(log.mapping) {
  setObjectName(QStringLiteral("logMapping"));
  setWindowTitle(QStringLiteral("Log Columns"));
  auto* form = new QFormLayout(this);
  form->addRow(new QLabel(QStringLiteral("Which column of %1 holds what:")
                              .arg(QString::fromUtf8(log.Path().c_str())), this));
  for (int i = 0; i < kLogChannelCount; ++i) {
    columns[i] = new QComboBox(this);
    columns[i]->setObjectName(QStringLiteral("column_%1").arg(QString::fromLatin1(ChannelName(static_cast<LogChannel>(i)))));
    columns[i]->addItem(QStringLiteral("(none)"));
    for (int32_t c = 0; c < log.Columns(); ++c) columns[i]->addItem(QString::fromUtf8(log.Name(c)));
    // Entry 0 is "(none)", so the entries are one ahead of the log's columns: column 3 is entry 4,
    // and an unmapped channel, stored as -1, is entry 0. Chosen() takes the one off again.
    columns[i]->setCurrentIndex(start.column[i] + 1);
    form->addRow(QString::fromLatin1(kChannelCaptions[i]), columns[i]);
  }
  pressureUnit = new QComboBox(this);
  pressureUnit->setObjectName(QStringLiteral("pressureUnit"));
  for (const char* unit : kPressureUnits) pressureUnit->addItem(QString::fromLatin1(unit));
  pressureUnit->setCurrentIndex(static_cast<int>(start.pressureUnit));
  form->addRow(QStringLiteral("Pressure unit"), pressureUnit);
  mixtureUnit = new QComboBox(this);
  mixtureUnit->setObjectName(QStringLiteral("mixtureUnit"));
  mixtureUnit->addItems({QStringLiteral("air-fuel ratio"), QStringLiteral("lambda")});
  mixtureUnit->setCurrentIndex(start.mixtureUnit == MixtureUnit::Lambda ? 1 : 0);
  form->addRow(QStringLiteral("Mixture unit"), mixtureUnit);
  stoichiometric = new QDoubleSpinBox(this);
  stoichiometric->setObjectName(QStringLiteral("stoichiometric"));
  stoichiometric->setRange(5, 30);
  stoichiometric->setDecimals(2);
  stoichiometric->setValue(start.stoichiometric);
  form->addRow(QStringLiteral("Stoichiometric ratio (lambda 1)"), stoichiometric);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

LogMapping LogMappingDialog::Chosen() const {
  // Starting from the mapping the dialog was opened with keeps whatever it holds that has no
  // control here.
  LogMapping chosen = start;
  for (int i = 0; i < kLogChannelCount; ++i) chosen.column[i] = columns[i]->currentIndex() - 1;
  chosen.pressureUnit = static_cast<PressureUnit>(pressureUnit->currentIndex());
  chosen.mixtureUnit = mixtureUnit->currentIndex() == 1 ? MixtureUnit::Lambda : MixtureUnit::Afr;
  chosen.stoichiometric = stoichiometric->value();
  return chosen;
}

// --- The fuel correction

FuelCorrectionDialog::FuelCorrectionDialog(TableNumber number, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fuelCorrection"));
  setWindowTitle(QStringLiteral("Correct Fuel From Log"));
  auto* form = new QFormLayout(this);
  table = new QComboBox(this);
  table->setObjectName(QStringLiteral("correctionTable"));
  table->addItems({QStringLiteral("Fuel Lo"), QStringLiteral("Fuel Hi")});
  table->setCurrentIndex(number == kFuelHi ? 1 : 0);
  form->addRow(QStringLiteral("Map"), table);
  auto spin = [this](const char* name, double low, double high, double value, int decimals) {
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(QString::fromLatin1(name));
    // The range and decimals must be set before the value. A new spin box runs from 0 to 99.99 and
    // would clamp a negative coolant limit or a large throttle rate.
    box->setRange(low, high);
    box->setDecimals(decimals);
    box->setValue(value);
    return box;
  };
  target = spin("targetAfr", 5, 30, settings.targetAfr, 2);
  form->addRow(QStringLiteral("Target AFR"), target);
  auto* fileRow = new QHBoxLayout;
  targetFile = new QLineEdit(this);
  targetFile->setObjectName(QStringLiteral("targetTable"));
  targetFile->setPlaceholderText(QStringLiteral("none: the one target above"));
  auto* browse = new QPushButton(QStringLiteral("Choose..."), this);
  fileRow->addWidget(targetFile, 1);
  fileRow->addWidget(browse);
  form->addRow(QStringLiteral("Target table (CSV on the map's axes)"), fileRow);
  minSamples = new QSpinBox(this);
  minSamples->setObjectName(QStringLiteral("minSamples"));
  minSamples->setRange(1, 100000);
  minSamples->setValue(settings.minSamples);
  form->addRow(QStringLiteral("Samples a cell needs"), minSamples);
  limit = spin("limitPercent", 0.5, 50, settings.limitPercent, 1);
  form->addRow(QStringLiteral("Change per pass at most (%)"), limit);
  throttleRate = spin("throttleRate", 1, 10000, settings.maxThrottleRate, 0);
  form->addRow(QStringLiteral("Transient: throttle faster than (%/s)"), throttleRate);
  coolant = spin("minCoolant", -40, 150, settings.minCoolant, 0);
  form->addRow(QStringLiteral("Cold below (\u00b0C)"), coolant);
  sensorLow = spin("sensorLow", 5, 30, settings.sensorLowAfr, 1);
  sensorHigh = spin("sensorHigh", 5, 30, settings.sensorHighAfr, 1);
  auto* range = new QHBoxLayout;
  range->addWidget(sensorLow);
  range->addWidget(new QLabel(QStringLiteral("to"), this));
  range->addWidget(sensorHigh);
  form->addRow(QStringLiteral("Sensor's range (AFR)"), range);
  counts = new QLabel(this);
  counts->setObjectName(QStringLiteral("correctionCounts"));
  counts->setWordWrap(true);
  counts->setMinimumWidth(420);
  form->addRow(counts);
  auto* buttons = new QDialogButtonBox(this);
  apply = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::AcceptRole);
  apply->setObjectName(QStringLiteral("applyCorrection"));
  buttons->addButton(QDialogButtonBox::Cancel);
  form->addRow(buttons);

  // Goes through Apply() and not straight to accept(), so the dialog cannot close as accepted
  // without a correction that is ready.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Apply(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Target Table"), QString(),
                                                        QStringLiteral("CSV Files (*.csv);;All files (*)"));
    if (!chosen.isEmpty()) targetFile->setText(chosen);
  });
  connect(table, &QComboBox::currentIndexChanged, this, [this](int i) {
    // Sent before the preview is made, so directly connected slots have already handled the new
    // map by then.
    Q_EMIT tableChosen(i == 1 ? kFuelHi : kFuelLo);
    UpdatePreview();
  });
  for (QDoubleSpinBox* box : {target, limit, throttleRate, coolant, sensorLow, sensorHigh})
    connect(box, &QDoubleSpinBox::valueChanged, this, [this] { UpdatePreview(); });
  connect(minSamples, &QSpinBox::valueChanged, this, [this] { UpdatePreview(); });
  connect(targetFile, &QLineEdit::editingFinished, this, [this] { UpdatePreview(); });
  // The signals are connected only after the boxes have their first values, so opening the dialog
  // works out the preview once and not once for each box.
  UpdatePreview();
}

// Ends the preview however the dialog goes away, so its percentages do not stay on the map after
// Cancel.
FuelCorrectionDialog::~FuelCorrectionDialog() { TheLogView().EndPreview(); }

TableNumber FuelCorrectionDialog::Chosen() const { return table->currentIndex() == 1 ? kFuelHi : kFuelLo; }

void FuelCorrectionDialog::UpdatePreview() {
  // Starts from the defaults each time, so nothing from an earlier target is carried over. The
  // target itself is not set here but goes through ReadCorrectionTarget below.
  settings = CorrectionSettings{};
  settings.minSamples = minSamples->value();
  settings.limitPercent = limit->value();
  settings.maxThrottleRate = throttleRate->value();
  settings.minCoolant = coolant->value();
  settings.sensorLowAfr = sensorLow->value();
  settings.sensorHighAfr = sensorHigh->value();
  std::string message;
  const QByteArray file = targetFile->text().trimmed().toUtf8();
  const QByteArray number = QByteArray::number(target->value(), 'f', 2);
  // A blank file box passes the single target as text, such as "14.70", so both kinds of target
  // take the same path. Both byte arrays are named variables because constData() points into them.
  ready = ReadCorrectionTarget(file.isEmpty() ? number.constData() : file.constData(),
                               ProgramSession().tables.tables[Chosen()], settings, message);
  const char* reason = "";
  // The preview is tried only once the target has been read, and it can still refuse and give its
  // own reason. That reason may instead point into message, which lives until the method returns.
  if (ready) ready = TheLogView().Preview(Chosen(), settings, result, reason);
  else reason = message.empty() ? "the target table cannot be read" : message.c_str();
  apply->setEnabled(ready);
  if (!ready) {
    // Takes away the preview of the previous settings, which no longer matches what the dialog
    // shows.
    TheLogView().EndPreview();
    counts->setText(QStringLiteral("No correction: %1.").arg(QString::fromUtf8(reason)));
    return;
  }
  // Counts the cells that are both held at the limit and have enough samples, so that the number
  // is a part of the first one in the text.
  int32_t limited = 0;
  for (int32_t c = 0; c < result.columns; ++c)
    for (int32_t r = 0; r < result.rows; ++r) limited += result.enough[c][r] && result.limited[c][r];
  // Each arg() fills the lowest marker still left, so the calls must follow the numbering. Qt
  // reads %10 as marker ten and not as %1 followed by a zero.
  counts->setText(QStringLiteral(
                      "%1 cells have at least %2 samples (%3 within their noise, %4 held at %5 %). %6 samples "
                      "used; left out: %7 in transients, %8 cold, %9 outside the sensor's range, %10 off the map. "
                      "The map shows each change in percent; Apply changes the selected cells, or all of "
                      "them with enough samples when none is selected.")
                      .arg(result.cellsWithEnough).arg(settings.minSamples).arg(result.withinNoise).arg(limited)
                      .arg(settings.limitPercent).arg(result.used).arg(result.transient).arg(result.cold)
                      .arg(result.sensor).arg(result.outside));
}

void FuelCorrectionDialog::Apply() {
  if (!ready) return;
  // The preview ends before the map is changed. The correction is not lost, because the dialog
  // holds it in result from the last UpdatePreview().
  TheLogView().EndPreview();
  // Stored before accept(), so the number is there for whoever reacts to the dialog closing.
  cellsChanged = ApplyCorrection(Chosen(), result);
  accept();
}

}  // namespace korvanel
