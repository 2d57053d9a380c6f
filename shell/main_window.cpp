// The main window: its creation sequence, menu, layout, tab change and ends.
#include "shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QKeySequence>
#include <QStatusBar>

#include "app/document.h"
#include "app/status_text.h"

#include "app/main_menu.h"
#include "script/script_engine.h"
#include "app/main_window_setup.h"
#include "app/page_table.h"
#include "shell/about_box.h"
#include "shell/artwork.h"
#include "shell/gui_font.h"
#include "table/table_window.h"

namespace korvanel {

MainWindow::MainWindow(QtDesktop& desktop) : desktop(desktop) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QString::fromUtf8(kProgramTitle));
  setWindowIcon(ProgramIcon());
  BuildMenu();
  BuildStatusBar();
  BuildScriptDocks();
  clientArea = new ClientArea(this);
  clientArea->setObjectName(QStringLiteral("client"));
  // The window itself holds the keyboard focus at first, no toolbar control.
  clientArea->setFocusPolicy(Qt::StrongFocus);
  setCentralWidget(clientArea);

  // 1. The window is recorded as the main window.
  desktop.SetMainWindow(this, clientArea);
  // 2. The main tab bar and its nine pages; the dialog pages are made hidden.
  tabBar = new MainTabBar(clientArea);
  tabBar->setGeometry(0, 0, 0, 0);
  CreateMainTabs(desktop.MainWindow(), desktop.Register(tabBar));
  connect(tabBar->tabs(), &QTabBar::currentChanged, this,
          [](int s) { Pages().OnMainTabChanged(s); });
  // 3. The adjust toolbar, whose initialisation adds the three view tabs.
  adjustToolbar = new AdjustToolbar(clientArea);
  CreateViewTabs(desktop.Register(adjustToolbar), desktop.Register(adjustToolbar->viewTabs()));
  adjustToolbar->show();
  // 4. The table windows, hidden at (0, 25) with no size until the layout runs.
  for (int number : kProcessingOrder) {
    HexTable& table = Table(static_cast<TableNumber>(number));
    auto* widget = new TableWidget(table, clientArea);
    widget->setObjectName(QStringLiteral("table%1").arg(number));
    widget->setGeometry(0, kPageTop, 0, 0);
    widget->hide();
    tables[number] = widget;
    connect(widget, &TableWidget::hoverChanged, this, &MainWindow::ScheduleRefresh);
    table.window = desktop.Register(widget);
    TableWindows().Register(&table);
  }
  SetUpTables();
  // 5. "Fuel Lo" is the page shown first.
  ShowFirstPage();

  connect(clientArea, &ClientArea::resized, this, &MainWindow::LayOut);
  desktop.SetRepaintListener([this] { ScheduleRefresh(); });
  // Input anywhere in the program (a key, a click on a control, the wheel) may
  // change the image; the title follows once the event is handled.
  qApp->installEventFilter(this);
  resize(1100, 760);
  clientArea->setFocus();
  RefreshState();
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  desktop.SetRepaintListener(nullptr);
  desktop.SetStatusDetailSink(nullptr);
  desktop.SetScriptProblemSink(nullptr);
  desktop.SetMessageSink(nullptr);
  // The tables outlive their windows: they must not point at widgets that are gone.
  for (int number = 0; number < kTableCount; ++number) {
    HexTable& table = Table(static_cast<TableNumber>(number));
    if (tables[number] && table.window == desktop.HandleOf(tables[number]))
      table.window = WindowHandle::None;
  }
}

void MainWindow::BuildMenu() {
  QMenu* popup = nullptr;
  for (const MenuEntry& entry : kMainMenu) {
    switch (entry.kind) {
      case MenuEntryKind::Popup:
        popup = menuBar()->addMenu(QString::fromLatin1(entry.text));
        // Items say what they would do ("Undo Multiply") and are greyed when
        // they can do nothing, while the menu is open. Closed, every item is
        // enabled, so that its shortcut always reaches the core, which ignores
        // what it cannot do.
        connect(popup, &QMenu::aboutToShow, this, [popup] { UpdateMenuItems(popup); });
        connect(popup, &QMenu::aboutToHide, this, [popup] {
          for (QAction* action : popup->actions()) action->setEnabled(true);
        });
        break;
      case MenuEntryKind::Separator:
        if (popup) popup->addSeparator();
        break;
      case MenuEntryKind::Item:
        if (popup) {
          const int id = entry.command;
          QAction* action = popup->addAction(QString::fromLatin1(entry.text));
          action->setData(id);
          commandActions.append(action);
          // The shortcut stands beside the text; the "&" mnemonic stays as it is.
          QList<QKeySequence> keys;
          for (const MenuShortcut& shortcut : kMenuShortcuts)
            if (shortcut.command == id) keys.append(QKeySequence(QString::fromLatin1(shortcut.keys)));
          action->setShortcuts(keys);
          connect(action, &QAction::triggered, this, [this, id] { RunMenuCommand(id); });
        }
        break;
    }
  }
}

void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("statusBar"));
  bar->setSizeGripEnabled(true);
  auto label = [bar](const char* name, int stretch) {
    auto* made = new QLabel(bar);
    made->setObjectName(QString::fromLatin1(name));
    bar->addWidget(made, stretch);
    return made;
  };
  // Why the last command failed, the cell under the mouse, the selection, and
  // the size note of an image file that is not 32,768 bytes long.
  detailLabel = label("statusDetail", 0);
  cellLabel = label("statusCell", 1);
  selectionLabel = label("statusSelection", 0);
  sizeLabel = label("statusSize", 0);
  problemsLabel = label("statusProblems", 0);
  desktop.SetStatusDetailSink([this](const QString& text) { detailLabel->setText(text); });
}

void MainWindow::BuildScriptDocks() {
  // Both start hidden; the panel shows itself when the scripts hold problems,
  // so a layout author sees them without looking for them.
  console = new ScriptConsoleDock(this);
  problemsPanel = new ScriptProblemsDock(this);
  addDockWidget(Qt::RightDockWidgetArea, problemsPanel);
  addDockWidget(Qt::RightDockWidgetArea, console);
  console->hide();
  problemsPanel->Refresh();
  problemsPanel->setVisible(Engine().Problems().Total() > 0);
  desktop.SetScriptProblemSink([this](const QString& line) {
    console->Append(line);
    problemsPanel->show();
    ScheduleRefresh();
  });
  desktop.SetMessageSink([this](const QString& line) { console->Append(line); });
  connect(console, &ScriptConsoleDock::lineRun, this, [this] {
    desktop.Invalidate(desktop.MainWindow(), true);
    ScheduleRefresh();
  });
}

QAction* MainWindow::commandAction(int id) const {
  for (QAction* action : commandActions)
    if (action->data().toInt() == id) return action;
  return nullptr;
}

void MainWindow::UpdateMenuItems(QMenu* popup) {
  char text[128];
  for (QAction* action : popup->actions()) {
    if (action->isSeparator()) continue;
    const bool enabled = MenuItemState(action->data().toInt(), text, sizeof text);
    action->setText(QString::fromUtf8(text));
    action->setEnabled(enabled);
  }
}

void MainWindow::RunMenuCommand(int id) {
  // A detail belongs to the command that caused it.
  detailLabel->clear();
  const CommandOutcome outcome = RunCommand(id);
  RefreshState();
  switch (outcome) {
    case CommandOutcome::ShowAbout: {
      AboutBox box(this);
      Q_EMIT aboutBoxShown(&box);
      box.exec();
      break;
    }
    case CommandOutcome::DestroyWindow:
      // The image is closed already; the window goes once this command is over.
      deleteLater();
      break;
    case CommandOutcome::ShowScriptProblems:
      problemsPanel->Refresh();
      problemsPanel->show();
      problemsPanel->raise();
      break;
    case CommandOutcome::ShowScriptConsole:
      console->show();
      console->raise();
      console->input()->setFocus();
      break;
    case CommandOutcome::Done:
      break;
  }
}

void MainWindow::RefreshState() {
  refreshQueued = false;
  // The status texts ask the scripts; a repaint they might cause is no news.
  if (refreshing) return;
  refreshing = true;
  char text[kTitleCapacity];
  // Items follow the document (Save needs an image) and the history (the
  // undo item names its step), so their shortcuts do too.
  for (QAction* action : commandActions) {
    const bool enabled = MenuItemState(action->data().toInt(), text, sizeof text);
    const QString itemText = QString::fromUtf8(text);
    if (action->text() != itemText) action->setText(itemText);
    action->setEnabled(enabled);
  }
  FormatWindowTitle(text, sizeof text);
  const QString title = QString::fromUtf8(text);
  if (windowTitle() != title) setWindowTitle(title);
  const bool loaded = TheDocument().Loaded();
  for (TableWidget* table : tables)
    if (table) table->SetImageLoaded(loaded);

  // The status bar speaks of the map on the current page.
  QString cell, selection, size;
  auto* current = static_cast<HexTable*>(Pages().CurrentPageData());
  if (loaded && current) {
    for (TableWidget* widget : tables) {
      int32_t column, row;
      if (widget && &widget->table() == current && widget->HoveredCell(column, row)) {
        FormatCellStatus(*current, column, row, text, sizeof text);
        cell = QString::fromUtf8(text);
      }
    }
    FormatSelectionStatus(*current, text, sizeof text);
    selection = QString::fromUtf8(text);
  }
  if (loaded) {
    FormatSizeNote(TheDocument().FileSize(), text, sizeof text);
    size = QString::fromUtf8(text);
  }
  cellLabel->setText(cell);
  selectionLabel->setText(selection);
  sizeLabel->setText(size);
  problemsPanel->Refresh();
  const int32_t problemCount = Engine().Problems().Total();
  problemsLabel->setText(problemCount == 0 ? QString()
                         : problemCount == 1 ? QStringLiteral("1 script problem")
                                             : QStringLiteral("%1 script problems").arg(problemCount));
  refreshing = false;
}

void MainWindow::ScheduleRefresh() {
  if (refreshQueued) return;
  refreshQueued = true;
  QMetaObject::invokeMethod(this, &MainWindow::RefreshState, Qt::QueuedConnection);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
      ScheduleRefresh();
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::LayOut() {
  LayOutMainWindow(clientArea->width(), clientArea->height(), adjustToolbar->designHeight(),
                   kFrameHeight);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The close box asks about unsaved changes first; once past the question it
  // destroys the window and ends the program, leaving the image's close step
  // to the program's end.
  detailLabel->clear();
  const bool mayClose = MayDiscardChanges();
  RefreshState();
  if (!mayClose) {
    event->ignore();
    return;
  }
  event->accept();
  setAttribute(Qt::WA_DeleteOnClose);
}

}  // namespace korvanel
