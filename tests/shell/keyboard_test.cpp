// The desktop conventions of the keyboard in the real window: tab switching,
// the focus order of the toolbar, Escape out of a text box, and the keys of
// text boxes kept from the cells.
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "app/adjust_toolbar.h"
#include "app/main_menu.h"
#include "shell/value_editor.h"
#include "app/page_table.h"
#include "rom/undo_history.h"
#include "shell_fixture.h"

namespace korvanel::testing {
namespace {

class KeyboardTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    History().Clear();
    FillTables(4, 3);
    for (TableNumber n : {kFuelLo, kFuelHi, kIgnLo, kIgnHi}) Table(n).SetSelected(1, 1, true);
    QApplication::setActiveWindow(window.data());
  }
  void TearDown() override {
    History().Clear();
    ShellTest::TearDown();
  }
  // A key as the window system delivers it: to the focus widget, through the application.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(window->windowHandle(), key, mods);
  }
  int MainTab() { return window->mainTabBar()->tabs()->currentIndex(); }
  int ViewTab() { return window->toolbar()->viewTabs()->currentIndex(); }
  QWidget* Focus() { return QApplication::focusWidget(); }
};

TEST_F(KeyboardTest, TabKeysSwitchTabsAndCtrlPageKeysChangeNoCell) {
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(MainTab(), 1);
  EXPECT_EQ(Pages().currentPage, 1);
  EXPECT_TRUE(Visible(kFuelHi)->isVisible());
  EXPECT_EQ(Focus(), Visible(kFuelHi)) << "the keyboard follows the tab to its grid";
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(MainTab(), 0);
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(MainTab(), 8) << "Ctrl+Page Up wraps to the last tab";
  Key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(MainTab(), 0);
  Key(Qt::Key_Tab, Qt::ControlModifier);
  Key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(MainTab(), 2);
  // Ctrl+Shift+Tab arrives as Backtab with both modifiers.
  Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(MainTab(), 1);
  for (TableNumber n : {kFuelLo, kFuelHi, kIgnLo, kIgnHi})
    EXPECT_FLOAT_EQ(Table(n).GetValue(1, 1), 11.0f) << n;
  EXPECT_EQ(History().UndoCount(), 0);

  // Alt+digit picks a main tab, from a text box too; Ctrl+1/2/3 the views.
  window->toolbar()->additionBox()->setFocus();
  Key(Qt::Key_4, Qt::AltModifier);
  EXPECT_EQ(MainTab(), 3);
  EXPECT_EQ(window->toolbar()->additionBox()->text(), "0") << "the digit was not typed";
  Key(Qt::Key_7, Qt::AltModifier);
  EXPECT_EQ(MainTab(), 6);
  Key(Qt::Key_1, Qt::AltModifier);
  EXPECT_EQ(MainTab(), 0);
  Key(Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(ViewTab(), 1);
  for (TableNumber n : {kFuelLo, kFuelHi, kIgnLo, kIgnHi}) EXPECT_EQ(Table(n).viewMode, kGraphView);
  Key(Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(Table(kIgnHi).viewMode, k3DView);
  Key(Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(Table(kFuelLo).viewMode, kGridView);
}

TEST_F(KeyboardTest, TabWalksTheGridAndTheToolbarAndEscapeGoesBackToTheGrid) {
  AdjustToolbar* toolbar = window->toolbar();
  ASSERT_EQ(Focus(), Visible(kFuelLo));
  const QList<QWidget*> order = {
      toolbar->multiplicationBox(),        toolbar->button(kMultiplicationApply),
      toolbar->additionBox(),              toolbar->button(kAdditionApply),
      toolbar->button(kInterpolateButton), toolbar->button(kScaleUp1Button),
      toolbar->button(kScaleDown1Button),  toolbar->button(kScaleUp5Button),
      toolbar->button(kScaleDown5Button),  toolbar->button(kScaleUp10Button),
      toolbar->button(kScaleDown10Button)};
  for (QWidget* next : order) {
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focus(), next) << next->objectName().toStdString();
  }
  // Shift+Tab walks back the same way.
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Focus(), toolbar->button(kScaleUp10Button));
  // Back on the grid, three Tabs reach the Addition box, whose text a digit replaces.
  Visible(kFuelLo)->setFocus();
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Tab);
  ASSERT_EQ(Focus(), toolbar->additionBox());
  Key(Qt::Key_7);
  EXPECT_EQ(toolbar->additionBox()->text(), "7");
  EXPECT_EQ(Table(kFuelLo).GetValue(1, 1), 11.0f);
  // Escape gives the keyboard back to the grid, where the keys change cells again.
  Key(Qt::Key_Escape);
  EXPECT_EQ(Focus(), Visible(kFuelLo));
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(Table(kFuelLo).GetValue(1, 1), 11.25f);
  // F6 goes to the toolbar's first box and back.
  Key(Qt::Key_F6);
  EXPECT_EQ(Focus(), toolbar->multiplicationBox());
  Key(Qt::Key_F6);
  EXPECT_EQ(Focus(), Visible(kFuelLo));
  // The Enter of a box applies it; the cells then keep their keys off the box.
  toolbar->additionBox()->setFocus();
  Key(Qt::Key_Return);
  EXPECT_EQ(Table(kFuelLo).GetValue(1, 1), 18.25f);
}

TEST_F(KeyboardTest, F2EnterAndADoubleClickEditTheCellsValueAndEnterMovesDown) {
  auto editor = [this] { return Visible(kFuelLo)->findChild<ValueEditor*>(); };
  auto closeEditor = [&] {
    if (editor()) QTest::keyClick(editor(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  QTest::mouseClick(Visible(kFuelLo), Qt::LeftButton, {}, CellPoint(2, 1));
  // F2 and Enter open the editor holding the value, all of it selected.
  for (Qt::Key key : {Qt::Key_F2, Qt::Key_Return}) {
    Key(key);
    ASSERT_NE(editor(), nullptr) << key;
    EXPECT_EQ(editor()->text(), "21.00");
    EXPECT_EQ(editor()->selectedText(), "21.00");
    EXPECT_EQ(editor()->geometry(), QRect(180, 60, 60, 20));
    closeEditor();
  }
  EXPECT_EQ(History().UndoCount(), 0) << "opening and leaving changes nothing";
  // Edit > Set Value... holds it too; typing replaces it, Enter sets it and
  // moves the cursor down one row.
  window->RunMenuCommand(kSetValueCommand);
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->text(), "21.00");
  QTest::keyClicks(editor(), "5");
  QTest::keyClick(editor(), Qt::Key_Return);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Table(kFuelLo).GetValue(2, 1), 5.0f);
  EXPECT_EQ(Table(kFuelLo).cursor.column, 2);
  EXPECT_EQ(Table(kFuelLo).cursor.row, 2);
  EXPECT_TRUE(Table(kFuelLo).IsSelected(2, 2));
  EXPECT_FALSE(Table(kFuelLo).IsSelected(2, 1));
  // Typed straight on the grid, a value goes in and the cursor goes on down;
  // on the last row it stays.
  Key(Qt::Key_7);
  QTest::keyClick(editor(), Qt::Key_Return);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Table(kFuelLo).GetValue(2, 2), 7.0f);
  EXPECT_EQ(Table(kFuelLo).cursor.row, 2);
  // A block that was set stays selected.
  Key(Qt::Key_Up, Qt::ShiftModifier);
  Key(Qt::Key_8);
  QTest::keyClick(editor(), Qt::Key_Enter);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Table(kFuelLo).GetValue(2, 1), 8.0f);
  EXPECT_TRUE(Table(kFuelLo).IsSelected(2, 1) && Table(kFuelLo).IsSelected(2, 2));

  // A double click selects the cell and opens the editor on it.
  QTest::mouseDClick(Visible(kFuelLo), Qt::LeftButton, {}, CellPoint(3, 0));
  ASSERT_NE(editor(), nullptr);
  EXPECT_EQ(editor()->text(), "30.00");
  EXPECT_EQ(editor()->geometry(), QRect(240, 40, 60, 20));
  closeEditor();
  // Off the cells a double click opens nothing.
  QTest::mouseDClick(Visible(kFuelLo), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(editor(), nullptr);
}

TEST_F(KeyboardTest, ShiftClickExtendsTheSelectionFromTheCursor) {
  auto selection = [] {
    QStringList cells;
    const HexTable& table = Table(kFuelLo);
    for (int r = 0; r < table.rows; ++r)
      for (int c = 0; c < table.columns; ++c)
        if (table.IsSelected(c, r)) cells << QString("%1,%2").arg(c).arg(r);
    return cells.join(" ");
  };
  QTest::mouseClick(Visible(kFuelLo), Qt::LeftButton, {}, CellPoint(1, 0));
  QTest::mouseClick(Visible(kFuelLo), Qt::LeftButton, Qt::ShiftModifier, CellPoint(2, 2));
  EXPECT_EQ(selection(), "1,0 2,0 1,1 2,1 1,2 2,2");
  EXPECT_EQ(Table(kFuelLo).cursor.column, 2);
  // A second Shift+click goes from the same anchor; the arrows go on from there.
  QTest::mouseClick(Visible(kFuelLo), Qt::LeftButton, Qt::ShiftModifier, CellPoint(0, 1));
  EXPECT_EQ(selection(), "0,0 1,0 0,1 1,1");
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(selection(), "1,0 1,1");
  // Shift+click off the cells changes nothing.
  QTest::mouseClick(Visible(kFuelLo), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
  EXPECT_EQ(selection(), "1,0 1,1");
}

}  // namespace
}  // namespace korvanel::testing
