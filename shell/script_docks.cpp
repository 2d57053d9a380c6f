// The script console and the "Script Problems" panel: widgets that only pass
// typed lines to the core and show what it answers.
#include "shell/script_docks.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

#include "script/script_engine.h"

namespace korvanel {

ScriptConsoleDock::ScriptConsoleDock(QWidget* parent) : QDockWidget(QStringLiteral("Script Console"), parent) {
  setObjectName(QStringLiteral("scriptConsole"));
  // KeepsKeys climbs from the receiver through its parents, so setting this on the dock covers the
  // input box too; the application's key hook is skipped for these keys as well.
  setProperty(kKeepsKeysProperty, true);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 4, 4, 4);
  lines = new QPlainTextEdit(body);
  lines->setObjectName(QStringLiteral("consoleOutput"));
  lines->setReadOnly(true);
  lines->setMaximumBlockCount(2000);  // a long session keeps the newest lines only
  line = new QLineEdit(body);
  line->setObjectName(QStringLiteral("consoleInput"));
  line->setPlaceholderText(QStringLiteral("num x = 5   or   readword(0x6900)   or   getlofuel()   ... then Enter"));
  line->setMaxLength(kConsoleLineCapacity - 1);
  // The filter gets key presses before the line edit does, which lets Up and Down walk the
  // history.
  line->installEventFilter(this);
  layout->addWidget(lines);
  layout->addWidget(line);
  setWidget(body);
  connect(line, &QLineEdit::returnPressed, this, &ScriptConsoleDock::RunTypedLine);
}

void ScriptConsoleDock::Append(const QString& text) { lines->appendPlainText(text); }

// Echoes the line before running it, so whatever is appended during the run lands between the echo
// and the result. The signal comes last, when listeners can already see the line's effects.
void ScriptConsoleDock::RunTypedLine() {
  const QByteArray typed = line->text().toUtf8();
  // A blank line stays in the box: it enters no history, prints nothing and emits no signal.
  if (typed.trimmed().isEmpty()) return;
  history.Add(typed.constData());
  line->clear();
  Append(QStringLiteral("> ") + QString::fromUtf8(typed));
  std::string result;
  const std::string text(typed.constData(), static_cast<size_t>(typed.size()));
  RunConsoleLine(text, text, result);
  Append(QString::fromStdString(result));
  Q_EMIT lineRun();
}

bool ScriptConsoleDock::eventFilter(QObject* watched, QEvent* event) {
  if (watched == line && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      const char* shown = key == Qt::Key_Up ? history.Older() : history.Newer();
      // Null from the history leaves the typed text as it is; the key is swallowed either way.
      if (shown) line->setText(QString::fromUtf8(shown));
      return true;
    }
  }
  return QDockWidget::eventFilter(watched, event);
}

ScriptProblemsDock::ScriptProblemsDock(QWidget* parent) : QDockWidget(QStringLiteral("Script Problems"), parent) {
  setObjectName(QStringLiteral("scriptProblems"));
  setProperty(kKeepsKeysProperty, true);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 4, 4, 4);
  problems = new QListWidget(body);
  problems->setObjectName(QStringLiteral("problemList"));
  problems->setWordWrap(true);  // a problem line is read whole, not scrolled to
  problems->setToolTip(QStringLiteral("Double-click a problem to open its file; FILE:LINE goes to the clipboard"));
  said = new QLabel(body);
  said->setObjectName(QStringLiteral("problemNote"));
  said->setWordWrap(true);
  said->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(problems);
  layout->addWidget(said);
  setWidget(body);
  // The row's text is all that OpenProblem receives, so rows must keep their leading FILE:LINE:
  // intact.
  connect(problems, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { OpenProblem(item->text()); });
}

void ScriptProblemsDock::OpenProblem(const QString& problem) {
  // The lazy first group ends at the first colon followed by digits, a colon and a space:
  // "C:/a.txt:12: bad 3:4: x" gives "C:/a.txt" and "12", as the drive's colon has no digits after
  // it.
  static const QRegularExpression place(QStringLiteral("^(.*?):(\\d+): "));
  const QRegularExpressionMatch found = place.match(problem);
  // Returns before the clipboard is touched, so its contents survive a double-click on such a
  // line.
  if (!found.hasMatch()) {
    said->setText(QStringLiteral("This line names no file."));
    return;
  }
  const QString file = found.captured(1);
  const QString where = file + QLatin1Char(':') + found.captured(2);
  // Copied before the file is looked for, because all three notes below tell the user it is there.
  QGuiApplication::clipboard()->setText(where);
  // Script files are read from the folder the program started in.
  const QFileInfo info(QDir::current(), file);
  // A name that begins with a bracket counts as no file, even if one by that name exists; a folder
  // fails isFile too.
  if (file.startsWith(QLatin1Char('(')) || !info.isFile()) {
    said->setText(QStringLiteral("%1 is on the clipboard; there is no file %2 to open.").arg(where, file));
  } else if (QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) {
    said->setText(QStringLiteral("Opened %1; %2 is on the clipboard to find the line with.").arg(file, where));
  } else {
    said->setText(QStringLiteral("No program is set to open %1: %2 is on the clipboard.").arg(file, where));
  }
}

void ScriptProblemsDock::Refresh() {
  const ScriptProblems& found = Engine().Problems();
  // An unchanged count keeps the list with its selection and scroll position. Zero is also the
  // starting value of shownChanges, so it can't prove the list was filled and always rebuilds.
  if (shownChanges == found.Changes() && shownChanges != 0) return;
  shownChanges = found.Changes();
  problems->clear();
  for (int32_t i = 0; i < found.Count(); ++i) problems->addItem(QString::fromUtf8(found.At(i)));
  // With 130 problems in total and 100 kept, the last row reads "(30 more not kept)"; it has no
  // FILE:LINE, so a double-click on it only changes the note.
  if (found.Total() > found.Count())
    problems->addItem(QStringLiteral("(%1 more not kept)").arg(found.Total() - found.Count()));
}

}  // namespace korvanel
