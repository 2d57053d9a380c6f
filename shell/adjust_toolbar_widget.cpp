// The adjust toolbar's widgets, placed in dialog units of its font.
#include "shell/adjust_toolbar_widget.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <qdrawutil.h>

#include "app/adjust_toolbar.h"
#include "shell/artwork.h"
#include "shell/dialog_units.h"
#include "shell/gui_font.h"

namespace korvanel {

namespace {

// Design size of the toolbar, in dialog units.
constexpr int kToolbarWidth = 688;
constexpr int kToolbarHeight = 52;
// The view tab strip's height once the toolbar is sized.
constexpr int kViewTabHeight = 25;

struct ButtonRow {
  int id;
  const char* text;
  int x, y, width, height;
};

constexpr ButtonRow kButtons[] = {
    {kMultiplicationApply, "Apply", 90, 26, 35, 10},
    {kAdditionApply, "Apply", 90, 38, 35, 10},
    {kInterpolateButton, "Interpolate", 133, 26, 50, 10},
    {kScaleUp1Button, "+1%", 190, 26, 20, 10},
    {kScaleDown1Button, "-1%", 190, 38, 20, 10},
    {kScaleUp5Button, "+5%", 212, 26, 20, 10},
    {kScaleDown5Button, "-5%", 212, 38, 20, 10},
    {kScaleUp10Button, "+10%", 234, 26, 20, 10},
    {kScaleDown10Button, "-10%", 234, 38, 20, 10},
};

struct LabelRow {
  const char* text;
  int x, y, width, height;
};

constexpr LabelRow kLabels[] = {
    {"Multiplication", 10, 29, 45, 10},
    {"Addition", 10, 39, 29, 10},
    {"%", 80, 26, 5, 10},
};

// The box's text as the core reads it: at most 63 characters plus the end.
struct BoxText {
  char text[kAdditionTextLimit + 1];
};
BoxText ReadBox(const QLineEdit* box) {
  BoxText out{};
  QByteArray bytes = box->text().toUtf8();
  qsizetype n = qMin<qsizetype>(bytes.size(), kAdditionTextLimit);
  std::copy(bytes.constData(), bytes.constData() + n, out.text);
  out.text[n] = '\0';
  return out;
}

// A group box drawn as dialog templates have it: the frame's top line runs
// through the middle of the title, which stands a little in from the left on
// the background. A box without a title keeps its line at the same height, so
// boxes side by side line up whatever the style would do with titles.
class DialogGroupBox : public QGroupBox {
 public:
  explicit DialogGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    constexpr int kTitleIndent = 7;  // pixels from the left edge to the title's background
    constexpr int kTitlePadding = 2;
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // An etched frame of its own: a style's group box frame keeps room for a
    // title above itself, which would put it below the title instead of through it.
    const QRect frame = rect().adjusted(0, qMax(0, metrics.height() / 2 - 1), 0, 0);
    qDrawShadeRect(&painter, frame, palette(), true, 1, 0);
    if (title().isEmpty()) return;
    QRect text(kTitleIndent, 0, metrics.horizontalAdvance(title()) + 2 * kTitlePadding,
               metrics.height());
    text &= rect();
    painter.fillRect(text, palette().brush(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, title());
  }
};

}  // namespace

AdjustToolbar::AdjustToolbar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("adjustToolbar"));
  setFont(PageDialogFont());
  setAutoFillBackground(true);
  DialogUnits du(font());
  fixedHeight = du.Y(kToolbarHeight);
  resize(du.X(kToolbarWidth), fixedHeight);

  auto* math = new DialogGroupBox(QStringLiteral("Math"), this);
  math->setObjectName(QStringLiteral("mathGroup"));
  math->setGeometry(du.Rect(0, 19, 130, 32));
  auto* plain = new DialogGroupBox(QString(), this);
  plain->setObjectName(QStringLiteral("percentGroup"));
  plain->setGeometry(du.Rect(130, 19, 130, 32));
  // Texts keep their designed places; one wider in this font than its design
  // width (the "%" beside the Multiplication box) grows to the right, into the
  // free space before the Apply buttons, rather than being cut off.
  for (const LabelRow& row : kLabels) {
    auto* label = new QLabel(QString::fromLatin1(row.text), this);
    QRect place = du.Rect(row.x, row.y, row.width, row.height);
    place.setWidth(qMax(place.width(), label->fontMetrics().horizontalAdvance(label->text())));
    label->setGeometry(place);
  }

  multiplication = new QLineEdit(QString::fromLatin1(kMultiplicationStart), this);
  multiplication->setObjectName(QStringLiteral("multiplication"));
  multiplication->setGeometry(du.Rect(55, 25, 25, 12));
  // Both boxes take any text: a sign and a decimal point belong to numbers,
  // and what is no number is refused with a message when it is applied.
  multiplication->setMaxLength(kAdditionTextLimit);
  addition = new QLineEdit(QString::fromLatin1(kAdditionStart), this);
  addition->setObjectName(QStringLiteral("addition"));
  addition->setGeometry(du.Rect(55, 37, 25, 12));
  addition->setMaxLength(kAdditionTextLimit);
  multiplication->installEventFilter(this);
  addition->installEventFilter(this);

  for (const ButtonRow& row : kButtons) {
    auto* push = new QPushButton(QString::fromLatin1(row.text), this);
    push->setObjectName(QStringLiteral("button%1").arg(row.id));
    push->setGeometry(du.Rect(row.x, row.y, row.width, row.height));
    push->setAutoDefault(false);
    const int id = row.id;
    connect(push, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
  }

  // The banner keeps its own size, shown from the left of its place.
  auto* banner = new QLabel(this);
  banner->setObjectName(QStringLiteral("banner"));
  banner->setPixmap(QPixmap::fromImage(BannerImage()));
  banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QRect place = du.Rect(262, 22, 667, 27);
  banner->setGeometry(place.x(), place.y(), 1000, 44);

  viewTabStrip = new QTabBar(this);
  viewTabStrip->setObjectName(QStringLiteral("viewTabs"));
  viewTabStrip->setShape(QTabBar::RoundedSouth);
  viewTabStrip->setExpanding(false);
  viewTabStrip->setDrawBase(true);
  viewTabStrip->setFocusPolicy(Qt::NoFocus);
  viewTabStrip->setGeometry(du.Rect(0, 0, 265, 15));
  connect(viewTabStrip, &QTabBar::currentChanged, this, [](int s) { OnViewTabChanged(s); });
}

QPushButton* AdjustToolbar::button(int id) const {
  return findChild<QPushButton*>(QStringLiteral("button%1").arg(id));
}

void AdjustToolbar::resizeEvent(QResizeEvent*) {
  viewTabStrip->setGeometry(viewTabStrip->x(), viewTabStrip->y(), width(), kViewTabHeight);
}

bool AdjustToolbar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  // Enter applies the box; Tab moves on to the next control without applying.
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      break;
    default:
      return false;
  }
  if (watched == multiplication) OnCommand(kMultiplicationApply);
  else if (watched == addition) OnCommand(kAdditionApply);
  else return false;
  return true;
}

void AdjustToolbar::OnCommand(int id) {
  switch (id) {
    case kMultiplicationApply:
      ApplyMultiplication(ReadBox(multiplication).text);
      break;
    case kAdditionApply:
      ApplyAddition(ReadBox(addition).text);
      break;
    default:
      // A button command carries its id in the low word, the click (0) in the high one.
      RunToolbarButton(id, static_cast<uintptr_t>(id), 0);
      break;
  }
}

}  // namespace korvanel
