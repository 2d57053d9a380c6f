// The program's one top-level window: the menu, the main tab bar with its
// pages, the adjust toolbar and the four table windows.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>

#include "shell/adjust_toolbar_widget.h"
#include "shell/main_tab_bar.h"
#include "shell/qt_desktop.h"
#include "shell/script_docks.h"
#include "shell/table_widget.h"
#include "table/hex_table.h"

namespace korvanel {

// The client area under the menu bar; its size drives the layout.
class ClientArea : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
 Q_SIGNALS:
  void resized();

 protected:
  void resizeEvent(QResizeEvent*) override { Q_EMIT resized(); }
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // The sizing-frame height that the layout takes off the page area.
  static constexpr int kFrameHeight = 4;

  // Runs the creation sequence against `desktop`, which must be installed.
  explicit MainWindow(QtDesktop& desktop);
  ~MainWindow() override;

  // A menu command by id, as the menu runs it.
  void RunMenuCommand(int id);
  // Opens the value editor over the current table's first selected cell.
  void OpenValueEditor(const QString& text, bool selectAll = false);
  // Opens it there holding that cell's value (F2, Enter, a double click, Set Value...).
  void EditCurrentValue();

  MainTabBar* mainTabBar() const { return tabBar; }
  AdjustToolbar* toolbar() const { return adjustToolbar; }
  TableWidget* tableWidget(TableNumber number) const { return tables[number]; }
  QWidget* client() const { return clientArea; }
  // The menu item of a command id, or nullptr.
  QAction* commandAction(int id) const;
  QLabel* statusDetail() const { return detailLabel; }
  QLabel* statusCell() const { return cellLabel; }
  QLabel* statusSelection() const { return selectionLabel; }
  QLabel* statusSize() const { return sizeLabel; }
  QLabel* statusProblems() const { return problemsLabel; }
  QLabel* statusScript() const { return scriptStatusLabel; }
  // The layout folder in use, or that none is loaded.
  QLabel* statusLayout() const { return layoutLabel; }
  ScriptConsoleDock* scriptConsole() const { return console; }
  ScriptProblemsDock* scriptProblems() const { return problemsPanel; }

  // Opens a file named on the command line or dropped on the window, through
  // the unsaved-changes guard; a path that names no image file says why.
  void OpenNamed(const QString& path);
  // The local .bin file that a drop carries, or an empty text.
  static QString DroppedImage(const QMimeData* data);
  QMenu* recentFilesMenu() const { return recentMenu; }
  // Fills File > Open Recent, as opening it does.
  void FillRecentMenu();

  // The desktop session is ending (the system asks every program to save its
  // data): the unsaved-changes guard, as on every way out, when the session
  // lets the program ask; false when the user cancelled, which asks the
  // session to stop ending. Without leave to ask, nothing is saved or lost
  // here: the program's end asks again if it can.
  bool MaySessionEnd(bool mayAsk);

  // Brings the title, the enabled menu items and the map pages' hint up to
  // date with the document. Cheap; runs after every command and, once per
  // burst, after input and repaints.
  void RefreshState();

 Q_SIGNALS:
  // About to show the About box; tests answer it from here.
  void aboutBoxShown(QDialog* box);
  // About to show the report of the bytes outside the maps that differ.
  void compareReportShown(QDialog* report);
  void layoutReportShown(QDialog* report);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // The editing keys of the table pages, seen for the whole application after
  // each key has gone to the current page; true when the key was one of them.
  bool OnEditingKeyPress(QObject* receiver, const QKeyEvent& key);
  // Ctrl+Tab and the other tab keys (app/tab_keys.h), and F6; true when the key was one.
  bool OnTabKey(const QKeyEvent& key);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenu();
  void SetTabOrder();
  // The keyboard to the current page's grid, or to the window on a page without one.
  void FocusCurrentPage();
  void BuildStatusBar();
  void BuildScriptDocks();
  void ShowCompareReport();
  void ShowLayoutReport();
  static void UpdateMenuItems(QMenu* popup);
  void LayOut();
  // Queues one RefreshState for when the current event is done.
  void ScheduleRefresh();

  QtDesktop& desktop;
  ClientArea* clientArea;
  MainTabBar* tabBar;
  AdjustToolbar* adjustToolbar;
  TableWidget* tables[kTableCount] = {};
  QList<QAction*> commandActions;
  QMenu* recentMenu = nullptr;
  QLabel* detailLabel = nullptr;
  QLabel* cellLabel = nullptr;
  QLabel* selectionLabel = nullptr;
  QLabel* sizeLabel = nullptr;
  QLabel* problemsLabel = nullptr;
  QLabel* scriptStatusLabel = nullptr;
  QLabel* layoutLabel = nullptr;
  ScriptConsoleDock* console = nullptr;
  ScriptProblemsDock* problemsPanel = nullptr;
  bool refreshQueued = false;
  bool refreshing = false;
};

}  // namespace korvanel
