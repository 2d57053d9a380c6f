// The docks for layout authors: the script console (a line run against the
// loaded scripts and the open image, its results, and the messages and
// problems as they happen) and the "Script Problems" panel.
#pragma once

#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "app/script_console.h"

namespace korvanel {

// Keys typed into a widget that carries this property (or into any widget
// inside one) are not forwarded to the current page first: a console line
// would otherwise edit the map's cells while an author types "+" or "5".
inline constexpr char kKeepsKeysProperty[] = "korvanelKeepsKeys";

class ScriptConsoleDock : public QDockWidget {
  Q_OBJECT
 public:
  explicit ScriptConsoleDock(QWidget* parent);

  // Adds a line to the output, as it happens.
  void Append(const QString& text);
  QLineEdit* input() const { return line; }
  QPlainTextEdit* output() const { return lines; }

 Q_SIGNALS:
  // A line was run: the image or the tables may have changed.
  void lineRun();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RunTypedLine();

  QPlainTextEdit* lines;
  QLineEdit* line;
  ConsoleHistory history;
};

class ScriptProblemsDock : public QDockWidget {
  Q_OBJECT
 public:
  explicit ScriptProblemsDock(QWidget* parent);

  // Lists the problems the engine keeps now (after a reload, the new ones).
  void Refresh();
  QListWidget* list() const { return problems; }
  // What a double-click on a problem line does: its file opens in the program
  // the desktop has set for it (QDesktopServices, which cannot be told the
  // line), and "FILE:LINE" goes to the clipboard to find the line with; a
  // line of no file, or a file with no program set, only copies. The note
  // under the list says which happened.
  void OpenProblem(const QString& problem);
  QLabel* note() const { return said; }

 private:
  QListWidget* problems;
  QLabel* said;
  uint32_t shownChanges = 0;
};

}  // namespace korvanel
