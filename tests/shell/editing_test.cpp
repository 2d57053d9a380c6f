// Editing in the real window: Undo and Redo with their shortcuts and texts,
// copy and paste through the system clipboard, the value editor, the cell
// cursor's keys, and Enter in the Math boxes.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>

#include "app/adjust_toolbar.h"
#include "app/main_menu.h"
#include "script/script_engine.h"
#include "rom/undo_history.h"
#include "shell/value_editor.h"
#include "shell_fixture.h"
#include "table/table_paint.h"

namespace korvanel::testing {
namespace {

class EditingTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    History().Clear();
    FillTables(4, 3);
  }
  void TearDown() override {
    History().Clear();
    ShellTest::TearDown();
  }
  QMenu* Popup(const QString& text) {
    for (QAction* popup : window->menuBar()->actions())
      if (popup->text() == text) return popup->menu();
    return nullptr;
  }
  QAction* Item(QMenu* menu, int id) {
    for (QAction* item : menu->actions())
      if (!item->isSeparator() && item->data().toInt() == id) return item;
    return nullptr;
  }
  void ClickCell(int column, int row, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(Visible(kFuelLo), Qt::LeftButton, keys, CellPoint(column, row));
  }
  // The selected cells of Fuel Lo, as "c,r" in reading order.
  QString Selection() {
    QStringList cells;
    const HexTable& table = Table(kFuelLo);
    for (int r = 0; r < table.rows; ++r)
      for (int c = 0; c < table.columns; ++c)
        if (table.IsSelected(c, r)) cells << QString("%1,%2").arg(c).arg(r);
    return cells.join(" ");
  }
  void Drag(int c1, int r1, int c2, int r2) {
    QTest::mousePress(Visible(kFuelLo), Qt::LeftButton, {}, CellPoint(c1, r1));
    QTest::mouseMove(Visible(kFuelLo), CellPoint(c2, r2));
    QTest::mouseRelease(Visible(kFuelLo), Qt::LeftButton, {}, CellPoint(c2, r2));
  }
  ValueEditor* Editor() { return Visible(kFuelLo)->findChild<ValueEditor*>(); }
  // A key as the window system delivers it: to the focus widget, through the application.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(window->windowHandle(), key, mods);
  }
};

TEST_F(EditingTest, CtrlZAndCtrlYUndoAndRedoAKeyPressAndTheMenuSaysWhat) {
  HexTable& fuel = Table(kFuelLo);
  QTest::mouseClick(Visible(kFuelLo), Qt::LeftButton, {}, CellPoint(1, 1));
  const float start = fuel.GetValue(1, 1);
  QTest::keyClick(window.data(), Qt::Key_PageUp);
  ASSERT_EQ(fuel.GetValue(1, 1), start + 5.0f);

  QMenu* edit = Popup("&Edit");
  ASSERT_NE(edit, nullptr);
  QAction* undo = Item(edit, kUndoCommand);
  QAction* redo = Item(edit, kRedoCommand);
  // Opened as a user opens it; the refresh after the key press leaves the
  // open menu as it showed.
  QTest::keyClick(window.data(), Qt::Key_E, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }, 2000));
  QCoreApplication::processEvents();
  EXPECT_EQ(undo->text(), "&Undo Add 5 in Fuel Lo");
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(redo->text(), "&Redo");
  EXPECT_FALSE(redo->isEnabled());
  edit->close();
  Q_EMIT edit->aboutToHide();
  EXPECT_TRUE(redo->isEnabled()) << "a closed menu keeps every shortcut alive";

  QTest::keyClick(window.data(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(fuel.GetValue(1, 1), start);
  QTest::keyClick(window.data(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(fuel.GetValue(1, 1), start + 5.0f);
  QTest::keyClick(window.data(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(window.data(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(fuel.GetValue(1, 1), start + 5.0f);
  // Nothing left to redo: the shortcut reaches the core, which does nothing.
  QTest::keyClick(window.data(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(fuel.GetValue(1, 1), start + 5.0f);
  Q_EMIT edit->aboutToShow();
  EXPECT_EQ(undo->text(), "&Undo Add 5 in Fuel Lo");
  EXPECT_FALSE(redo->isEnabled());
}

TEST_F(EditingTest, CopyAndPasteGoThroughTheSystemClipboard) {
  Drag(1, 0, 2, 1);
  ASSERT_EQ(Selection(), "1,0 2,0 1,1 2,1");
  QCoreApplication::processEvents();  // the menu items follow the selection
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(window.data(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "10\t20\n11\t21\n");
  // Beside the text, an HTML table whose cells say their numbers in any locale.
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->html().contains(
      "<td sdval=\"21\" x:num=\"21\">21</td>"));
  QTest::keyClick(window.data(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            "kPa\t20 In/Hg\t40 In/Hg\n1000\t10\t20\n1400\t11\t21\n");

  // What a spreadsheet puts there: CRLF lines, a label row and column that
  // place the block where the cursor is.
  QGuiApplication::clipboard()->setText("RPM\t0\t20\r\n1400\t1.5\t2.5\r\n1800\t3.5\t4.5\r\n");
  ClickCell(0, 1);
  QTest::keyClick(window.data(), Qt::Key_V, Qt::ControlModifier);
  HexTable& fuel = Table(kFuelLo);
  EXPECT_EQ(fuel.GetValue(0, 1), 1.5f);
  EXPECT_EQ(fuel.GetValue(1, 2), 4.5f);
  EXPECT_EQ(Selection(), "0,1 1,1 0,2 1,2");
  EXPECT_TRUE(desktop.messages.empty());
  // One step: Ctrl+Z takes the whole block back.
  QTest::keyClick(window.data(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(fuel.GetValue(0, 1), 1.0f);
  EXPECT_EQ(fuel.GetValue(1, 2), 12.0f);

  // A picture on the clipboard is no text; a bad grid says where it is wrong.
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(picture);
  QTest::keyClick(window.data(), Qt::Key_V, Qt::ControlModifier);
  QGuiApplication::clipboard()->setText("1\t2\n3\tx\n");
  QTest::keyClick(window.data(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(desktop.messages.size(), 2u);
  EXPECT_EQ(desktop.messages[0], "Paste: the clipboard holds no text");
  EXPECT_EQ(desktop.messages[1], "Paste: line 2, field 2 is not a number");
  EXPECT_EQ(fuel.GetValue(0, 1), 1.0f);
}

TEST_F(EditingTest, TypingADigitOpensTheValueEditorAndEnterSetsEverySelectedCell) {
  Drag(1, 1, 2, 2);
  Key(Qt::Key_4);
  ValueEditor* editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "4");
  EXPECT_EQ(editor->geometry(), QRect(120, 60, 60, 20));  // over cell (1, 1)
  EXPECT_EQ(QApplication::focusWidget(), editor);
  QTest::keyClicks(editor, "2.5x");
  EXPECT_TRUE(editor->showsFault());
  EXPECT_EQ(editor->palette().color(QPalette::Text), QColor(220, 0, 0));
  QTest::keyClick(editor, Qt::Key_Return);  // bad text: nothing is stored
  EXPECT_EQ(Table(kFuelLo).GetValue(1, 1), 11.0f);
  ASSERT_EQ(Editor(), editor);
  QTest::keyClick(editor, Qt::Key_Backspace);
  EXPECT_FALSE(editor->showsFault());
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Editor(), nullptr);
  for (int c = 1; c <= 2; ++c)
    for (int r = 1; r <= 2; ++r) EXPECT_EQ(Table(kFuelLo).GetValue(c, r), 42.5f);
  EXPECT_EQ(Table(kFuelLo).GetValue(0, 0), 0.0f);
  EXPECT_STREQ(History().UndoName(), "Set Value in Fuel Lo");

  // Escape cancels; so does Edit > Set Value... opened and left with Escape.
  Key(Qt::Key_Period);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->text(), ".");
  EXPECT_FALSE(Editor()->showsFault()) << "the start of a number is not shown as a fault";
  QTest::keyClick(Editor(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Editor(), nullptr);
  window->RunMenuCommand(kSetValueCommand);
  ASSERT_NE(Editor(), nullptr);
  QTest::keyClicks(Editor(), "7");
  QTest::keyClick(Editor(), Qt::Key_Enter);
  EXPECT_EQ(Table(kFuelLo).GetValue(2, 2), 7.0f);
  EXPECT_EQ(History().UndoCount(), 2);
}

TEST_F(EditingTest, ArrowsMoveTheCursorShiftExtendsAndTheGridScrollsToIt) {
  // The scroll bar's range comes from the scripts' column count.
  const char kScript[] = "num getlofuelx() { return 30; }";
  ASSERT_TRUE(Engine().AppendScriptText(kScript, sizeof kScript - 1));
  ASSERT_TRUE(Engine().RunScript());
  FillTables(30, 5);
  window->resize(700, 600);
  QCoreApplication::processEvents();
  ClickCell(2, 1);
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  EXPECT_EQ(Selection(), "3,2");
  Key(Qt::Key_Left, Qt::ShiftModifier);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Selection(), "2,0 3,0 2,1 3,1 2,2 3,2");
  Key(Qt::Key_Home);
  EXPECT_EQ(Selection(), "0,0");
  Key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(Table(kFuelLo).cursor.column, 29);
  // The last column is in view: the grid scrolled, and the bar with it.
  HexTable& fuel = Table(kFuelLo);
  EXPECT_LT(fuel.scrollX, 0);
  EXPECT_LE(kFirstCellX + 30 * kCellWidth + fuel.scrollX, fuel.clientWidth);
  QCoreApplication::processEvents();
  EXPECT_EQ(Visible(kFuelLo)->scrollBar()->value(), -fuel.scrollX);
  Key(Qt::Key_Home);
  EXPECT_EQ(fuel.scrollX, 0);
  EXPECT_EQ(Selection(), "0,0");
  QTest::keyClick(window.data(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Selection().count(' '), 30 * 5 - 1);
  // Keypad + and Page Up still add to the selection.
  ClickCell(0, 0);
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(fuel.GetValue(0, 0), 5.25f);
  EXPECT_FALSE(History().CanRedo());
}

TEST_F(EditingTest, InTheMathBoxesKeysAreTheBoxesAndEnterApplies) {
  ClickCell(1, 1);
  QLineEdit* add = window->toolbar()->additionBox();
  add->setFocus();
  add->setText("1");
  QTest::keyClick(add, Qt::Key_Left);  // moves the box's text cursor, not the cells'
  QTest::keyClick(add, Qt::Key_5);     // goes into the box, opens no editor
  EXPECT_EQ(add->text(), "51");
  EXPECT_EQ(Selection(), "1,1");
  EXPECT_EQ(Editor(), nullptr);
  QTest::keyClick(add, Qt::Key_Return);
  EXPECT_EQ(Table(kFuelLo).GetValue(1, 1), 62.0f);
  // Tab moves on to the Apply button and applies nothing.
  QTest::keyClick(add, Qt::Key_Tab);
  EXPECT_EQ(Table(kFuelLo).GetValue(1, 1), 62.0f);
  EXPECT_EQ(QApplication::focusWidget(), window->toolbar()->button(kAdditionApply));
  QLineEdit* multiply = window->toolbar()->multiplicationBox();
  multiply->setFocus();
  multiply->setText("200");
  QTest::keyClick(multiply, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Table(kFuelLo).GetValue(1, 1), 124.0f);
  EXPECT_EQ(History().UndoCount(), 2);
}

TEST_F(EditingTest, TheMathBoxesTakeASignAndAPointAndRefuseOtherTextOutLoud) {
  ClickCell(1, 1);
  HexTable& fuel = Table(kFuelLo);
  const float start = fuel.GetValue(1, 1);  // 11
  // Typed key by key, as a user does: "-" and "." stay in the boxes and step no cell.
  QLineEdit* add = window->toolbar()->additionBox();
  add->setFocus();
  add->clear();
  QTest::keyClicks(add, "-5");
  EXPECT_EQ(add->text(), "-5");
  EXPECT_EQ(fuel.GetValue(1, 1), start);
  QTest::keyClick(add, Qt::Key_Return);
  EXPECT_EQ(fuel.GetValue(1, 1), start - 5.0f);
  QLineEdit* multiply = window->toolbar()->multiplicationBox();
  multiply->setFocus();
  multiply->clear();
  QTest::keyClicks(multiply, "150.5");
  EXPECT_EQ(multiply->text(), "150.5");
  QTest::keyClick(multiply, Qt::Key_Return);
  EXPECT_EQ(fuel.GetValue(1, 1), (start - 5.0f) * (150.5f * 0.01f));
  // Text that is no number changes nothing and says so.
  const float held = fuel.GetValue(1, 1);
  multiply->setText("1O0");
  QTest::keyClick(multiply, Qt::Key_Return);
  EXPECT_EQ(fuel.GetValue(1, 1), held);
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0], "Multiplication: '1O0' is not a number");
  EXPECT_EQ(History().UndoCount(), 2);
}

TEST_F(EditingTest, TheMainKeyboardsPlusAndMinusStepTheCellsWhenNoTextBoxHasTheKeyboard) {
  ClickCell(2, 1);
  HexTable& fuel = Table(kFuelLo);
  const float start = fuel.GetValue(2, 1);
  window->setFocus();
  Key(Qt::Key_Plus);
  EXPECT_EQ(fuel.GetValue(2, 1), start + 0.25f);
  Key(Qt::Key_Minus);
  Key(Qt::Key_Minus);
  EXPECT_EQ(fuel.GetValue(2, 1), start - 0.25f);
  EXPECT_EQ(Editor(), nullptr) << "\"-\" opens no value editor";
  EXPECT_EQ(History().UndoCount(), 3);
}

}  // namespace
}  // namespace korvanel::testing
