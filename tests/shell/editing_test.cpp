// Editing in the real window: the Edit menu's Undo and Redo with their
// shortcuts and the texts they show.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/main_menu.h"
#include "rom/undo_history.h"
#include "shell_fixture.h"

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
  Q_EMIT edit->aboutToShow();
  EXPECT_EQ(undo->text(), "&Undo Add 5");
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(redo->text(), "&Redo");
  EXPECT_FALSE(redo->isEnabled());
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
  EXPECT_EQ(undo->text(), "&Undo Add 5");
  EXPECT_FALSE(redo->isEnabled());
}

}  // namespace
}  // namespace korvanel::testing
