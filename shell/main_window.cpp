// The main window: its creation sequence, menu, layout, tab change and ends.
#include "shell/main_window.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSessionManager>
#include <QVBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUrl>
#include <QMenuBar>
#include <QKeySequence>
#include <QStatusBar>

#include "app/comparison.h"
#include "app/layout_report.h"
#include "app/document.h"
#include "app/layout_folder.h"
#include "app/recent_files.h"
#include "app/status_text.h"

#include "app/adjust_toolbar.h"
#include "app/cell_editing.h"
#include "app/main_menu.h"
#include "script/script_engine.h"
#include "app/main_window_setup.h"
#include "app/page_table.h"
#include "app/tab_keys.h"
#include "shell/about_box.h"
#include "shell/artwork.h"
#include "shell/gui_font.h"
#include "shell/shell_application.h"
#include "shell/value_editor.h"
#include "table/table_window.h"

namespace korvanel {

MainWindow::MainWindow(QtDesktop& desktop) : desktop(desktop) {
  setObjectName(QStringLiteral("mainWindow"));
  // A desktop session that ends goes through the unsaved-changes guard too.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
    const bool mayAsk = manager.allowsInteraction();
    const bool mayEnd = MaySessionEnd(mayAsk);
    if (mayAsk) manager.release();
    if (!mayEnd) manager.cancel();
  });
  setWindowTitle(QString::fromUtf8(kProgramTitle));
  setWindowIcon(ProgramIcon());
  BuildMenu();
  BuildStatusBar();
  BuildScriptDocks();
  clientArea = new ClientArea(this);
  clientArea->setObjectName(QStringLiteral("client"));
  // The client area takes no keyboard of its own: the grid, the toolbar's
  // boxes and buttons and the pages' controls do.
  clientArea->setFocusPolicy(Qt::NoFocus);
  setCentralWidget(clientArea);

  // 1. The window is recorded as the main window.
  desktop.SetMainWindow(this, clientArea);
  // 2. The main tab bar and its nine pages; the dialog pages are made hidden.
  tabBar = new MainTabBar(clientArea);
  tabBar->setGeometry(0, 0, 0, 0);
  CreateMainTabs(desktop.MainWindow(), desktop.Register(tabBar));
  connect(tabBar->tabs(), &QTabBar::currentChanged, this, [this](int s) {
    // The keyboard follows the tab when it was on the grid of the page that
    // went, or nowhere: the new page's grid gets it.
    QWidget* focus = QApplication::focusWidget();
    const bool onPage = !focus || qobject_cast<TableWidget*>(focus);
    Pages().OnMainTabChanged(s);
    if (onPage) FocusCurrentPage();
  });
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
    connect(widget, &TableWidget::exampleLayoutRequested, this,
            [this] { RunMenuCommand(kOpenExampleLayoutCommand); });
    connect(widget, &TableWidget::editRequested, this, [this, widget] {
      if (Pages().CurrentPageData() == &widget->table()) EditCurrentValue();
    });
    table.window = desktop.Register(widget);
    TableWindows().Register(&table);
  }
  SetUpTables();
  // 5. "Fuel Lo" is the page shown first.
  ShowFirstPage();
  SetTabOrder();

  connect(clientArea, &ClientArea::resized, this, &MainWindow::LayOut);
  if (auto* application = dynamic_cast<ShellApplication*>(QCoreApplication::instance()))
    application->SetKeyHook(
        [this](QObject* receiver, const QKeyEvent& key) { return OnEditingKeyPress(receiver, key); });
  desktop.SetRepaintListener([this] { ScheduleRefresh(); });
  setAcceptDrops(true);
  Recent().Load();
  // Input anywhere in the program (a key, a click on a control, the wheel) may
  // change the image; the title follows once the event is handled.
  qApp->installEventFilter(this);
  resize(1100, 760);
  FocusCurrentPage();
  RefreshState();
}

MainWindow::~MainWindow() {
  if (auto* application = dynamic_cast<ShellApplication*>(QCoreApplication::instance()))
    application->SetKeyHook(nullptr);
  qApp->removeEventFilter(this);
  desktop.SetRepaintListener(nullptr);
  desktop.SetStatusDetailSink(nullptr);
  desktop.SetScriptProblemSink(nullptr);
  desktop.SetMessageSink(nullptr);
  desktop.SetScriptStatusSink(nullptr);
  // The tables outlive their windows: they must not point at widgets that are gone.
  for (int number = 0; number < kTableCount; ++number) {
    HexTable& table = Table(static_cast<TableNumber>(number));
    if (tables[number] && table.window == desktop.HandleOf(tables[number]))
      table.window = WindowHandle::None;
  }
}

void MainWindow::SetTabOrder() {
  // Tab goes from the grid (only the visible one takes part) through the Math
  // boxes, each followed by its Apply button, then Interpolate and the percent
  // buttons column by column; the script pages' controls follow in the order
  // the scripts make them.
  QList<QWidget*> order;
  for (int number = 0; number < kTableCount; ++number) order.append(tables[number]);
  order.append(adjustToolbar->multiplicationBox());
  order.append(adjustToolbar->button(kMultiplicationApply));
  order.append(adjustToolbar->additionBox());
  order.append(adjustToolbar->button(kAdditionApply));
  for (int id : {kInterpolateButton, kScaleUp1Button, kScaleDown1Button, kScaleUp5Button,
                 kScaleDown5Button, kScaleUp10Button, kScaleDown10Button})
    order.append(adjustToolbar->button(id));
  for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void MainWindow::BuildMenu() {
  QMenu* popup = nullptr;
  for (const MenuEntry& entry : kMainMenu) {
    switch (entry.kind) {
      case MenuEntryKind::Popup:
        popup = menuBar()->addMenu(QString::fromLatin1(entry.text));
        // Items say what they would do ("Undo Multiply") and are greyed when
        // they can do nothing, while the menu is open. Closed, every item the
        // document allows is enabled (not Save without an image), so that its
        // shortcut reaches the core, which ignores what it cannot do.
        connect(popup, &QMenu::aboutToShow, this, [popup] { UpdateMenuItems(popup); });
        connect(popup, &QMenu::aboutToHide, this, [popup] {
          for (QAction* action : popup->actions())
            action->setEnabled(CommandEnabled(action->data().toInt()));
        });
        break;
      case MenuEntryKind::Separator:
        if (popup) popup->addSeparator();
        break;
      case MenuEntryKind::Item:
        if (popup && entry.command == kRecentMenu) {
          // File > Open Recent is filled from the recent files as it opens.
          recentMenu = popup->addMenu(QString::fromLatin1(entry.text));
          recentMenu->setObjectName(QStringLiteral("recentMenu"));
          recentMenu->menuAction()->setData(entry.command);
          commandActions.append(recentMenu->menuAction());
          connect(recentMenu, &QMenu::aboutToShow, this, &MainWindow::FillRecentMenu);
        } else if (popup) {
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
  scriptStatusLabel = label("statusScript", 0);
  // Which folder's scripts say where the maps lie, at the right end.
  layoutLabel = new QLabel(bar);
  layoutLabel->setObjectName(QStringLiteral("statusLayout"));
  bar->addPermanentWidget(layoutLabel);
  desktop.SetScriptStatusSink([this](const QString& text) { scriptStatusLabel->setText(text); });
  desktop.SetStatusDetailSink([this](const QString& text) { detailLabel->setText(text); });
}

void MainWindow::FillRecentMenu() {
  recentMenu->clear();
  char text[kPathCapacity + 16];
  for (int i = 0; i < RecentFiles::kCapacity; ++i) {
    const int id = kRecentFileCommand + i;
    if (!MenuItemState(id, text, sizeof text)) break;
    QAction* action = recentMenu->addAction(QString::fromUtf8(text));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { RunMenuCommand(id); });
  }
}

void MainWindow::OpenNamed(const QString& path) {
  detailLabel->clear();
  const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  OpenNamedFile(name.constData());
  RefreshState();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedImage(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString path = DroppedImage(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  OpenNamed(path);
}

QString MainWindow::DroppedImage(const QMimeData* data) {
  // One local file whose name ends in ".bin"; anything else is no image.
  if (!data || !data->hasUrls() || data->urls().size() != 1) return QString();
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return QString();
  const QString path = url.toLocalFile();
  return IsImageFileName(QFile::encodeName(path).constData()) ? path : QString();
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
  // A command the document does not allow now (Save without an image) does nothing.
  if (!CommandEnabled(id)) return;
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
    case CommandOutcome::EditValue:
      EditCurrentValue();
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
    case CommandOutcome::ShowCompareReport:
      ShowCompareReport();
      break;
    case CommandOutcome::ShowLayoutReport:
      ShowLayoutReport();
      break;
    case CommandOutcome::Done:
      break;
  }
}

void MainWindow::ShowCompareReport() {
  QDialog report(this);
  report.setObjectName(QStringLiteral("compareReport"));
  report.setWindowTitle(QStringLiteral("Compare Report"));
  auto* layout = new QVBoxLayout(&report);
  const QString compared = QString::fromUtf8(TheComparison().Path().c_str());
  layout->addWidget(new QLabel(QStringLiteral("Bytes outside the four maps that differ (this image / %1):")
                                   .arg(compared), &report));
  auto* text = new QPlainTextEdit(&report);
  text->setObjectName(QStringLiteral("compareReportText"));
  text->setReadOnly(true);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text->setPlainText(QString::fromUtf8(FormatByteDifferences().c_str()));
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &report);
  connect(buttons, &QDialogButtonBox::rejected, &report, &QDialog::reject);
  layout->addWidget(buttons);
  report.resize(560, 360);
  Q_EMIT compareReportShown(&report);
  report.exec();
}

void MainWindow::ShowLayoutReport() {
  const LayoutReport found = MakeLayoutReport(ProgramSession());
  QDialog report(this);
  report.setObjectName(QStringLiteral("layoutReport"));
  report.setWindowTitle(QStringLiteral("Layout Report"));
  auto* layout = new QVBoxLayout(&report);
  const QString intro = Image().IsOpen()
      ? QStringLiteral("Where the scripts place the maps and axes of %1, and what \"save\" writes:")
            .arg(QString::fromUtf8(Image().Path()))
      : QStringLiteral("Where the scripts place the maps and axes (no image is open: the scripts answer for an "
                       "image of zeros), and what \"save\" writes:");
  auto* label = new QLabel(intro, &report);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* text = new QPlainTextEdit(&report);
  text->setObjectName(QStringLiteral("layoutReportText"));
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text->setPlainText(QString::fromUtf8(FormatLayoutReport(found).c_str()));
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &report);
  connect(buttons, &QDialogButtonBox::rejected, &report, &QDialog::reject);
  layout->addWidget(buttons);
  report.resize(QFontMetrics(text->font()).horizontalAdvance(QLatin1Char('0')) * 120, 420);
  Q_EMIT layoutReportShown(&report);
  report.exec();
  problemsPanel->Refresh();  // the questions and the trial save may have met problems
}

void MainWindow::OpenValueEditor(const QString& text, bool selectAll) {
  auto* table = static_cast<HexTable*>(Pages().CurrentPageData());
  if (!table) return;
  QWidget* widget = desktop.WidgetOf(table->GetWindow());
  if (widget) ValueEditor::Open(*table, widget, text, selectAll);
}

void MainWindow::EditCurrentValue() {
  auto* table = static_cast<HexTable*>(Pages().CurrentPageData());
  if (!table) return;
  char text[64];
  ValueEditorText(*table, text, sizeof text);
  OpenValueEditor(QString::fromUtf8(text), true);
}

bool MainWindow::OnTabKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers();
  QTabBar* main = tabBar->tabs();
  QTabBar* views = adjustToolbar->viewTabs();
  const TabKeyAction action =
      TabForKey(VirtualKeyOf(key), mods.testFlag(Qt::ShiftModifier) || key.key() == Qt::Key_Backtab,
                mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::AltModifier),
                main->currentIndex(), main->count(), views->count());
  switch (action.target) {
    case TabKeyTarget::MainTab:
      main->setCurrentIndex(action.index);
      return true;
    case TabKeyTarget::ViewTab:
      views->setCurrentIndex(action.index);
      return true;
    case TabKeyTarget::None:
      break;
  }
  if (key.key() == Qt::Key_F6 && mods == Qt::NoModifier) {
    // F6 moves the keyboard between the page and the toolbar's boxes.
    QWidget* focus = QApplication::focusWidget();
    if (focus && adjustToolbar->isAncestorOf(focus)) FocusCurrentPage();
    else adjustToolbar->multiplicationBox()->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  return false;
}

void MainWindow::FocusCurrentPage() {
  auto* table = static_cast<HexTable*>(Pages().CurrentPageData());
  QWidget* widget = table ? desktop.WidgetOf(table->GetWindow()) : nullptr;
  if (widget && widget->isVisible()) {
    widget->setFocus(Qt::OtherFocusReason);
    return;
  }
  // A page without a grid: the keyboard goes back to the window itself.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
}

bool MainWindow::OnEditingKeyPress(QObject* receiver, const QKeyEvent& press) {
  // Only in this window, with no modal dialog or menu open and no text box
  // holding the keyboard or meant to get this key.
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
  auto* target = qobject_cast<QWidget*>(receiver);
  QWidget* focus = QApplication::focusWidget();
  if (target && target->window() != this) return false;
  if (focus && focus->window() != this) return false;
  if (!focus && !target && QApplication::activeWindow() != this) return false;
  // The tab keys work wherever the keyboard is, text boxes included.
  if (OnTabKey(press)) return true;
  // Escape in a text box of the toolbar or a page gives the keyboard back to
  // the grid; the value editor keeps Escape for itself.
  if (press.key() == Qt::Key_Escape && press.modifiers() == Qt::NoModifier) {
    if (focus && TakesText(focus) && clientArea->isAncestorOf(focus) &&
        !qobject_cast<ValueEditor*>(focus)) {
      FocusCurrentPage();
      return true;
    }
  }
  if (TakesText(target) || TakesText(focus)) return false;
  if (!focus && QApplication::activeWindow() != this) return false;
  auto* table = static_cast<HexTable*>(Pages().CurrentPageData());
  if (!table) return false;
  const QKeyEvent* key = &press;
  const Qt::KeyboardModifiers mods = key->modifiers();
  const QString text = key->text();
  // Digits, "-" and "." of the main keyboard open the editor; the keypad's are keys of their own.
  char typed = 0;
  if (!mods.testFlag(Qt::KeypadModifier) && text.size() == 1 && text[0].unicode() < 0x80)
    typed = static_cast<char>(text[0].unicode());
  switch (OnEditingKey(*table, VirtualKeyOf(*key), mods.testFlag(Qt::ShiftModifier),
                       mods.testFlag(Qt::ControlModifier), mods.testFlag(Qt::AltModifier), typed)) {
    case EditingKey::NotMine:
      return false;
    case EditingKey::Done:
      return true;
    case EditingKey::OpenEditor:
      OpenValueEditor(text);
      return true;
    case EditingKey::EditCurrent:
      EditCurrentValue();
      return true;
  }
  return false;
}

void MainWindow::RefreshState() {
  refreshQueued = false;
  // The status texts ask the scripts; a repaint they might cause is no news.
  if (refreshing) return;
  refreshing = true;
  char text[kTitleCapacity];
  // Items follow the document: Save, Close and Import need an image.
  // An open menu keeps what it showed when it opened (a grey "Redo").
  for (QAction* action : commandActions) {
    auto* menu = qobject_cast<QMenu*>(action->parent());
    if (menu && menu->isVisible()) continue;
    action->setEnabled(CommandEnabled(action->data().toInt()));
  }
  FormatWindowTitle(text, sizeof text);
  const QString title = QString::fromUtf8(text);
  if (windowTitle() != title) setWindowTitle(title);
  const bool loaded = TheDocument().Loaded();
  const bool exampleAvailable = ExampleLayoutAvailable();
  for (TableWidget* table : tables) {
    if (!table) continue;
    table->SetImageLoaded(loaded);
    table->SetLayoutState(LayoutLoaded(), exampleAvailable);
    if (exampleAvailable)
      table->exampleButton()->setToolTip(
          QStringLiteral("Copies the example into %1 and opens its demo.bin there")
              .arg(QDir::toNativeSeparators(QString::fromUtf8(ExampleUserCopy()))));
  }
  FormatLayoutStatus(text, sizeof text);
  const QString layout = QDir::toNativeSeparators(QString::fromUtf8(text));
  if (layoutLabel->text() != layout) layoutLabel->setText(layout);

  // The status bar speaks of the map on the current page.
  QString cell, selection, size;
  auto* current = static_cast<HexTable*>(Pages().CurrentPageData());
  if (loaded && current) {
    // The cell under the mouse, or else the keyboard's cell cursor.
    int32_t column = current->cursor.column, row = current->cursor.row;
    for (TableWidget* widget : tables) {
      int32_t hoveredColumn, hoveredRow;
      if (widget && &widget->table() == current && widget->HoveredCell(hoveredColumn, hoveredRow)) {
        column = hoveredColumn;
        row = hoveredRow;
      }
    }
    FormatCellStatus(*current, column, row, text, sizeof text);
    cell = QString::fromUtf8(text);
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

bool MainWindow::MaySessionEnd(bool mayAsk) {
  if (!mayAsk || !TheDocument().HasUnsavedChanges()) return true;
  detailLabel->clear();
  const bool mayEnd = MayDiscardChanges();
  RefreshState();
  return mayEnd;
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
