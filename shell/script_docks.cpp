// The script console and the "Script Problems" panel: widgets that only pass
// typed lines to the core and show what it answers.
#include "shell/script_docks.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "script/script_engine.h"

namespace korvanel {

ScriptConsoleDock::ScriptConsoleDock(QWidget* parent) : QDockWidget(QStringLiteral("Script Console"), parent) {
  setObjectName(QStringLiteral("scriptConsole"));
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
  line->setPlaceholderText(QStringLiteral("readword(0x6900), getlofuel(), x = 5 ... then Enter"));
  line->setMaxLength(kConsoleLineCapacity - 1);
  line->installEventFilter(this);
  layout->addWidget(lines);
  layout->addWidget(line);
  setWidget(body);
  connect(line, &QLineEdit::returnPressed, this, &ScriptConsoleDock::RunTypedLine);
}

void ScriptConsoleDock::Append(const QString& text) { lines->appendPlainText(text); }

void ScriptConsoleDock::RunTypedLine() {
  const QByteArray typed = line->text().toUtf8();
  if (typed.trimmed().isEmpty()) return;
  history.Add(typed.constData());
  line->clear();
  Append(QStringLiteral("> ") + QString::fromUtf8(typed));
  char result[kConsoleResultCapacity];
  RunConsoleLine(typed.constData(), typed.constData(), result, sizeof result);
  Append(QString::fromUtf8(result));
  Q_EMIT lineRun();
}

bool ScriptConsoleDock::eventFilter(QObject* watched, QEvent* event) {
  if (watched == line && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      const char* shown = key == Qt::Key_Up ? history.Older() : history.Newer();
      if (shown) line->setText(QString::fromUtf8(shown));
      return true;
    }
  }
  return QDockWidget::eventFilter(watched, event);
}

ScriptProblemsDock::ScriptProblemsDock(QWidget* parent) : QDockWidget(QStringLiteral("Script Problems"), parent) {
  setObjectName(QStringLiteral("scriptProblems"));
  setProperty(kKeepsKeysProperty, true);
  problems = new QListWidget(this);
  problems->setObjectName(QStringLiteral("problemList"));
  problems->setWordWrap(true);  // a problem line is read whole, not scrolled to
  setWidget(problems);
}

void ScriptProblemsDock::Refresh() {
  const ScriptProblems& found = Engine().Problems();
  if (shownChanges == found.Changes() && shownChanges != 0) return;
  shownChanges = found.Changes();
  problems->clear();
  for (int32_t i = 0; i < found.Count(); ++i) problems->addItem(QString::fromUtf8(found.At(i)));
  if (found.Total() > found.Count())
    problems->addItem(QStringLiteral("(%1 more not kept)").arg(found.Total() - found.Count()));
}

}  // namespace korvanel
