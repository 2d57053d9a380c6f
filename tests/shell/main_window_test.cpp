// The main window as a user meets it: title, menu, tabs, layout, toolbar, keys
// through the application, and the About box.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include "app/adjust_toolbar.h"
#include "app/main_menu.h"
#include "shell/about_box.h"
#include "shell_fixture.h"
#include "table/table_window.h"

namespace korvanel::testing {
namespace {

using MainWindowTest = ShellTest;

QStringList TabTexts(const QTabBar* tabs) {
  QStringList texts;
  for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
  return texts;
}

TEST_F(MainWindowTest, TitleMenuAndTabsAreThoseOfTheProgram) {
  EXPECT_EQ(window->windowTitle(), "Korvanel");
  // The menu bar, row by row: popups, items with their mnemonics, separators.
  QStringList rows;
  // One flat list is built from all popups, so a moved, missing or extra entry shows up as well as
  // a wrong text. An item is its text and the command number from its data, for example "&Save
  // 32778".
  for (QAction* popup : window->menuBar()->actions()) {
    rows << "popup " + popup->text();
    for (QAction* item : popup->menu()->actions())
      rows << (item->isSeparator() ? QString("-") : item->text() + " " + item->data().toString());
  }
  const QStringList expected = {
      "popup &File", "&Save 32778", "Save As 32779", "-", "&Open 32772", "Open &Recent 32790",
      "&Close 32780", "-", "&Import Map... 32907", "&Export Map... 32908", "-",
      "Compare With... 32970", "Stop Comparing 32971", "-", "Open &Log... 32980", "-",
      "Open &Layout Folder... 32965", "Open Exa&mple Layout 32966", "Reload Scripts 32960", "-",
      "E&xit 105", "popup &Edit", "&Undo 32900", "&Redo 32901", "-",
      "&Copy 32902", "Copy with &Axes 32903", "&Paste 32904", "-", "Set &Value... 32905",
      "Select &All 32906", "-", "Take From Comparison 32972",
      "popup Import", "Import < 1.6 32786", "Import > 1.6 32781", "Import P30 32783",
      "Import P28 32784", "Import P75/72 32785", "popup &Tools", "Script &Problems 32961",
      "Script &Console 32962", "&Layout Report 32963", "-", "Show Differences 32973", "Compare Report 32974", "-",
      "Correct &Fuel From Log... 32981", "popup &Help",
      "&About ... 104"};
  EXPECT_EQ(rows, expected);
  // Shortcuts stand beside their items; the mnemonics stay as they are.
  QStringList shortcuts;
  // Items without a shortcut are left out, so an unexpected shortcut adds a row and fails too.
  // Several keys of one item are joined with a comma, as in "&Redo Ctrl+Y,Ctrl+Shift+Z".
  // toString() gives the portable spelling, which does not change with the system's language.
  for (QAction* popup : window->menuBar()->actions())
    for (QAction* item : popup->menu()->actions())
      if (!item->shortcuts().isEmpty()) {
        QStringList keys;
        for (const QKeySequence& key : item->shortcuts()) keys << key.toString();
        shortcuts << item->text() + " " + keys.join(",");
      }
  EXPECT_EQ(shortcuts, QStringList({"&Save Ctrl+S", "Save As Ctrl+Shift+S", "&Open Ctrl+O",
                                    "&Close Ctrl+W", "Reload Scripts F5", "E&xit Ctrl+Q", "&Undo Ctrl+Z",
                                    "&Redo Ctrl+Y,Ctrl+Shift+Z", "&Copy Ctrl+C",
                                    "Copy with &Axes Ctrl+Shift+C", "&Paste Ctrl+V",
                                    "Select &All Ctrl+A"}));
  EXPECT_EQ(TabTexts(window->mainTabBar()->tabs()),
            QStringList({"Fuel Lo", "Fuel Hi", "Ign Lo", "Ign Hi", "Boost", "Rev Limits", "Misc",
                         "Digital Dash", "Datalogging"}));
  EXPECT_EQ(TabTexts(window->toolbar()->viewTabs()), QStringList({"Grid", "2D", "3D"}));
  EXPECT_EQ(window->toolbar()->viewTabs()->shape(), QTabBar::RoundedSouth);
  EXPECT_EQ(Pages().entryCount, 12);
  // Fuel Lo is shown first, every other page is hidden.
  EXPECT_TRUE(Visible(kFuelLo)->isVisible());
  for (TableNumber n : {kFuelHi, kIgnLo, kIgnHi}) EXPECT_FALSE(Visible(n)->isVisible());
  EXPECT_EQ(window->toolbar()->multiplicationBox()->text(), "100");
  EXPECT_EQ(window->toolbar()->additionBox()->text(), "0");
  // The keyboard starts on the grid of the first page.
  EXPECT_EQ(QApplication::focusWidget(), Visible(kFuelLo));
}

struct WindowSize {
  int width, height;
};

class LayoutTest : public ShellTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(LayoutTest, ToolbarDocksAtTheBottomAndPagesFillTheRest) {
  window->resize(GetParam().width, GetParam().height);
  QCoreApplication::processEvents();
  // The expected rectangles are worked out from the client area as it is after the events ran, not
  // from the requested size, because a window may refuse to become as small as 1 by 1.
  const int w = window->client()->width(), h = window->client()->height();
  const int t = window->toolbar()->designHeight();
  EXPECT_EQ(window->mainTabBar()->geometry(), QRect(0, 0, w, h));
  // Four pixels stay free at the left, right and bottom: a client 1100 wide gives a toolbar 1092
  // wide, starting at x 4. Below a width of 8 the subtraction would turn negative, so it stops at
  // 0.
  EXPECT_EQ(window->toolbar()->geometry(), QRect(4, h - t - 4, qMax(0, w - 8), t));
  // The page starts 25 pixels down and gets the height that the toolbar, the frame height and
  // those 25 pixels leave, or 0 when they need more than there is.
  const QRect page(0, 25, w, qMax(0, h - t - MainWindow::kFrameHeight - 25));
  for (TableNumber n : {kFuelLo, kFuelHi, kIgnLo, kIgnHi})
    EXPECT_EQ(Visible(n)->geometry(), page) << n;
  // The dialog pages are found by object name, "page130" to "page132". They are hidden while Fuel
  // Lo is shown, so this also requires hidden pages to follow a resize.
  for (int template_id : {130, 131, 132}) {
    QWidget* p = window->findChild<QWidget*>(QString("page%1").arg(template_id));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->geometry(), page);
  }
  // The toolbar, then the page, lie above the tab bar's panel.
  window->grab();  // painting at any size must not fail
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutTest,
                         ::testing::Values(WindowSize{1100, 760}, WindowSize{640, 480},
                                           WindowSize{120, 90}, WindowSize{1, 1}));

TEST_F(MainWindowTest, TabClicksShowOnePageAtATime) {
  ClickTab(2);  // Ign Lo
  EXPECT_TRUE(Visible(kIgnLo)->isVisible());
  EXPECT_FALSE(Visible(kFuelLo)->isVisible());
  EXPECT_EQ(Pages().currentPage, 2);
  ClickTab(5);  // Rev Limits
  EXPECT_FALSE(Visible(kIgnLo)->isVisible());
  EXPECT_TRUE(window->findChild<QWidget*>("page131")->isVisible());
  ClickTab(8);  // Datalogging: the previous page goes, nothing comes
  EXPECT_FALSE(window->findChild<QWidget*>("page131")->isVisible());
  EXPECT_EQ(Pages().currentPage, 8);
  ClickTab(0);
  EXPECT_TRUE(Visible(kFuelLo)->isVisible());
}

class ToolbarTest : public ShellTest {
 protected:
  // FillTables gives a cell ten times its column plus its row, so (1, 1) holds 11 and (2, 3) holds
  // 23. All four tables get the same two selected cells, so a command that reaches the wrong table
  // changes a number there.
  void SetUp() override {
    ShellTest::SetUp();
    FillTables(6, 5);
    for (TableNumber n : {kFuelLo, kFuelHi, kIgnLo, kIgnHi}) {
      Table(n).SetSelected(1, 1, true);
      Table(n).SetSelected(2, 3, true);
    }
  }
  void Click(int id) {
    QPushButton* button = window->toolbar()->button(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
  }
};

TEST_F(ToolbarTest, PercentButtonsScaleTheVisibleTablesSelection) {
  ClickTab(2);  // Ign Lo
  const float before = Table(kIgnLo).GetValue(1, 1);
  Click(kScaleUp5Button);
  EXPECT_FLOAT_EQ(Table(kIgnLo).GetValue(1, 1), before * 1.05f);
  Click(kScaleDown10Button);
  // The steps compound: 5 percent up and then 10 percent down multiplies the start by 1.05 * 0.9 =
  // 0.945, not by 0.95.
  EXPECT_FLOAT_EQ(Table(kIgnLo).GetValue(1, 1), before * 1.05f * 0.9f);
  EXPECT_EQ(Table(kIgnLo).GetValue(0, 0), 0.0f);                // not selected
  EXPECT_EQ(Table(kFuelLo).GetValue(1, 1), 11.0f);              // not the current table
  ClickTab(4);  // Boost: nothing happens
  Click(kScaleUp10Button);
  EXPECT_FLOAT_EQ(Table(kIgnLo).GetValue(1, 1), before * 1.05f * 0.9f);
}

TEST_F(ToolbarTest, MathBoxAppliesItsNumbers) {
  QLineEdit* multiply = window->toolbar()->multiplicationBox();
  QLineEdit* add = window->toolbar()->additionBox();
  // The Multiplication box takes what is typed; text that is no number is
  // refused when it is applied, and a number with a point is read whole.
  multiply->clear();
  QTest::keyClicks(multiply, "5x-0.");
  EXPECT_EQ(multiply->text(), "5x-0.");
  Click(kMultiplicationApply);
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(2, 3), 23.0f);
  multiply->setText("50.0");
  Click(kMultiplicationApply);
  // The box holds a percentage: 23 * 0.5 = 11.5. The addition below goes on from that value, 11.5
  // - 2.5 = 9.
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(2, 3), 11.5f);
  add->setText("-2.5");
  Click(kAdditionApply);
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(2, 3), 9.0f);
  add->setText("abc");
  Click(kAdditionApply);
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(2, 3), 9.0f);
  EXPECT_FLOAT_EQ(Table(kFuelHi).GetValue(2, 3), 23.0f);
}

TEST_F(ToolbarTest, InterpolateSmoothsBetweenTheCorners) {
  HexTable& table = Table(kFuelHi);
  table.ClearSelection();
  for (int c = 0; c < 4; ++c) table.SetSelected(c, 0, true);
  table.SetValue(0, 0, 100.0f);
  table.SetValue(3, 0, 400.0f);
  // The table can be filled while its page is hidden, but the button works on the current page's
  // table, so the tab must change before the click.
  ClickTab(1);
  Click(kInterpolateButton);
  // Three equal steps lead from 100 to 400, so each adds 100. The two cells between held 10 and 20
  // before, so these numbers cannot be left over from the fill.
  EXPECT_FLOAT_EQ(table.GetValue(1, 0), 200.0f);
  EXPECT_FLOAT_EQ(table.GetValue(2, 0), 300.0f);
}

TEST_F(ToolbarTest, ViewTabsSwitchAllFourTables) {
  QTabBar* views = window->toolbar()->viewTabs();
  QTest::mouseClick(views, Qt::LeftButton, Qt::NoModifier, views->tabRect(1).center());
  for (TableNumber n : {kFuelLo, kFuelHi, kIgnLo, kIgnHi}) EXPECT_EQ(Table(n).viewMode, kGraphView);
  QTest::mouseClick(views, Qt::LeftButton, Qt::NoModifier, views->tabRect(2).center());
  for (TableNumber n : {kFuelLo, kFuelHi, kIgnLo, kIgnHi}) EXPECT_EQ(Table(n).viewMode, k3DView);
  QTest::mouseClick(views, Qt::LeftButton, Qt::NoModifier, views->tabRect(0).center());
  for (TableNumber n : {kFuelLo, kFuelHi, kIgnLo, kIgnHi}) EXPECT_EQ(Table(n).viewMode, kGridView);
}

TEST_F(ToolbarTest, KeysReachTheVisibleTableUnlessATextBoxHasThem) {
  QLineEdit* add = window->toolbar()->additionBox();
  add->setFocus();
  add->clear();
  // Keypad + and - typed into the box are the box's characters, not the cells'.
  QTest::keyClick(add, Qt::Key_Plus, Qt::KeypadModifier);
  // Sent to the window handle, a key passes through the application to the focus widget, as a real
  // one does; the plus before it went to the box directly. Both ways must leave the cells alone.
  QTest::keyClick(window->windowHandle(), Qt::Key_Minus, Qt::KeypadModifier);
  QTest::keyClick(window->windowHandle(), Qt::Key_PageUp);
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(1, 1), 11.0f);
  EXPECT_EQ(add->text(), "+-");
  // With the keyboard on the grid, keys from anywhere reach the table once.
  Visible(kFuelLo)->setFocus();
  QTest::keyClick(window.data(), Qt::Key_Minus, Qt::KeypadModifier);
  QTest::keyClick(window->mainTabBar()->tabs(), Qt::Key_PageDown);
  // The keypad minus takes 0.25 and Page Down takes 5: 11 - 0.25 - 5 = 5.75. A minus handled twice
  // would give 5.5, a Page Down handled twice 0.75.
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(1, 1), 5.75f);
  EXPECT_FLOAT_EQ(Table(kFuelHi).GetValue(1, 1), 11.0f);
  QTest::keyClick(window->windowHandle(), Qt::Key_PageUp);
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(1, 1), 10.75f);
  // Datalogging has no page to receive keys; a dialog page ignores them.
  for (int tab : {8, 6}) {
    ClickTab(tab);
    QTest::keyClick(window->windowHandle(), Qt::Key_PageUp);
  }
  ClickTab(0);
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(1, 1), 10.75f);
}

// Whether a pixel differs clearly from the toolbar's background.
bool Drawn(const QImage& image, int x, int y, const QColor& background) {
  const QColor c = image.pixelColor(x, y);
  // The three channel differences are summed, so a grey 20 darker than the background gives 60 and
  // still counts as background, while one 21 darker gives 63 and counts as drawn.
  return qAbs(c.red() - background.red()) + qAbs(c.green() - background.green()) +
             qAbs(c.blue() - background.blue()) > 60;
}

TEST_F(MainWindowTest, ToolbarGroupBoxesLineUpWithTheTitleOnTheirTopLine) {
  AdjustToolbar* toolbar = window->toolbar();
  auto* math = toolbar->findChild<QGroupBox*>("mathGroup");
  auto* percent = toolbar->findChild<QGroupBox*>("percentGroup");
  ASSERT_NE(math, nullptr);
  ASSERT_NE(percent, nullptr);
  // Box geometry is used below as pixel positions in this image, which holds as long as both
  // groups are direct children of the toolbar and one widget unit is one pixel.
  const QImage image = toolbar->grab().toImage();
  const QColor background = toolbar->palette().color(QPalette::Window);
  // The first drawn row from a box's top, in a column clear of its title.
  auto topLine = [&](const QGroupBox* box) {
    const int x = box->geometry().center().x();
    for (int y = box->y(); y < box->geometry().bottom(); ++y)
      if (Drawn(image, x, y, background)) return y;
    // With no drawn row the result is -1, which makes the ASSERT_GT below fail before the letters
    // are looked for around a line that is not there.
    return -1;
  };
  const int line = topLine(math);
  ASSERT_GT(line, math->y());
  EXPECT_EQ(topLine(percent), line);
  // "Math" stands on the line: its letters reach above it and below it.
  bool above = false, below = false;
  // The strip starts 4 pixels in, to stay clear of the box's left edge, which would count as
  // something drawn below the line. The rows reach as far below the line as the box's top lies
  // above it, and 4 more: with the top at 10 and the line at 17, rows 10 to 27 are looked at. The
  // line's own row is skipped because it proves nothing about the letters.
  for (int x = math->x() + 4; x < math->x() + 40; ++x)
    for (int y = math->y(); y < math->y() + 2 * (line - math->y()) + 4; ++y) {
      if (y == line || !Drawn(image, x, y, background)) continue;
      (y < line ? above : below) = true;
    }
  EXPECT_TRUE(above);
  EXPECT_TRUE(below);
}

TEST_F(MainWindowTest, ToolbarTextsAreNotCutOff) {
  const QList<QLabel*> labels = window->toolbar()->findChildren<QLabel*>();
  int texts = 0;
  for (const QLabel* label : labels) {
    if (label->text().isEmpty()) continue;  // the banner
    ++texts;
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
        << label->text().toStdString();
  }
  // The count keeps the loop honest: with no labels found, it would pass without checking a single
  // width.
  EXPECT_EQ(texts, 3);  // "Multiplication", "Addition" and "%"
}

TEST_F(MainWindowTest, AboutBoxLeavesOnlyThroughItsButtons) {
  bool escapeKeptItOpen = false;
  // -1 is no value the cell can show here, so the check for 0 at the end also proves that the
  // timer's code ran. A Page Up that reached the selected cell would have made it 5.
  int keyValueWhileOpen = -1;
  FillTables(2, 2);
  Table(kFuelLo).SetSelected(0, 0, true);
  // The connection must be made before the command runs, because the command returns only after
  // the box has closed. The zero timer puts the clicks off until the box's own event loop is
  // running. The locals can be captured by reference since they outlive that loop, but box is
  // captured by value: it is a parameter and is gone when this outer lambda returns.
  QObject::connect(window.data(), &MainWindow::aboutBoxShown, window.data(), [&](QDialog* box) {
    QTimer::singleShot(0, box, [&, box] {
      QTest::keyClick(box, Qt::Key_Escape);
      QTest::keyClick(box, Qt::Key_PageUp);  // the box's own loop forwards nothing
      keyValueWhileOpen = static_cast<int>(Table(kFuelLo).GetValue(0, 0));
      box->close();
      escapeKeptItOpen = box->isVisible();
      // Agreeing is what ends the box's loop; without this click RunMenuCommand would not return
      // and the test would hang.
      QTest::mouseClick(box->findChild<QPushButton*>("agree"), Qt::LeftButton);
    });
  });
  window->RunMenuCommand(kAboutCommand);
  EXPECT_TRUE(escapeKeptItOpen);
  EXPECT_EQ(keyValueWhileOpen, 0);
  EXPECT_FALSE(window.isNull());
}

TEST_F(MainWindowTest, AboutBoxRefusalEndsTheEventLoopAtOnce) {
  QObject::connect(window.data(), &MainWindow::aboutBoxShown, window.data(), [](QDialog* box) {
    QTimer::singleShot(0, box, [box] {
      QTest::mouseClick(box->findChild<QPushButton*>("refuse"), Qt::LeftButton);
    });
  });
  // The program's loop: the refusal must end it, with the window still there.
  QTimer::singleShot(0, window.data(), [this] { window->RunMenuCommand(kAboutCommand); });
  // If the refusal does not end the loop, the test would wait forever, so after 5 seconds the
  // watchdog ends it with code 1. The flag and the exit code then both tell that apart from the
  // expected end with code 0.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    timedOut = true;
    QCoreApplication::exit(1);
  });
  watchdog.start(5000);
  // The command was put on a zero timer so that it runs inside this loop; a request to quit made
  // before exec() starts would have no effect on it.
  int code = QCoreApplication::exec();
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(window.isNull());
}

TEST_F(MainWindowTest, CloseBoxDestroysTheWindow) {
  window->close();
  // The window's deletion is only posted by close(), and no event loop runs here to carry it out.
  // Sending the deferred deletes by hand makes it happen now, so that window is null in the next
  // check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  // The tables no longer point at windows that are gone.
  for (TableNumber n : {kFuelLo, kFuelHi, kIgnLo, kIgnHi})
    EXPECT_EQ(Table(n).window, WindowHandle::None);
}

}  // namespace
}  // namespace korvanel::testing
