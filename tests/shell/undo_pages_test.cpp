// Undo in the real window: the tab of the map it changes comes forward with
// the cells selected and the step named, and the pages' controls follow the
// bytes through the scripts' "refresh".
#include <QCheckBox>
#include <QLabel>
#include <QTabBar>

#include "app/document.h"
#include "app/main_menu.h"
#include "rom/undo_history.h"
#include "script/script_engine.h"
#include "shell/table_widget.h"
#include "shell_fixture.h"

namespace korvanel::testing {
namespace {

// A check box on the Misc page bound to bit 2 of 0x7000, beside the 4 x 3 maps.
constexpr const char* kPage = R"(
num fan = 0;
num refreshes = 0;
void open() {
  fan = CreateCheck(10, 10, 160, 22, 6, "fanWrite", "Fan on at start");
  SetItem(fan, 1 & (readbyte(0x7000) / 4));
}
void fanWrite() {
  num kept = 251 & readbyte(0x7000);
  num bit = 4 * GetItem(fan);
  writebyte(0x7000, kept + bit);
}
void refresh() {
  refreshes = refreshes + 1;
  SetItem(fan, 1 & (readbyte(0x7000) / 4));
}
num getrefreshes() { return refreshes; }
)";

// Runs undo and redo through the real window over a small demo image and a one-check-box script
// page. Prepare writes the layout, script and image, OpenDemo loads the image through the Open
// command, and the tests then send clicks and keys. One test edits a map cell and undoes the step
// from another tab; the other toggles a script-bound bit. Both compare the bytes or cell values
// with what the window shows after each step.
class UndoPagesTest : public ProgramFolderTest {
 protected:
  void Prepare() override {
    Write("autoexec.txt", kSmallMapLayout);
    Write("page.als", kPage);
    QByteArray image(32768, '\0');
    // The fill cycles through 40 to 89, so neighbouring cells differ and each value fits in a
    // signed char.
    for (int i = 0; i < 0x800; ++i) image[0x6000 + i] = static_cast<char>(40 + i % 50);
    // Bits 0 and 1 are set and bit 2 is clear: the box starts unchecked, and a write that lost the
    // other bits would show.
    image[0x7000] = 0x03;
    Write("demo.bin", image);
  }
  void OpenDemo() {
    // The answer must be queued before the command runs, because the file dialog takes it from
    // there.
    desktop.fileAnswers.push_back(folder.filePath("demo.bin"));
    window->RunMenuCommand(kOpenCommand);
    ASSERT_TRUE(TheDocument().Loaded());
  }
  QCheckBox* Fan() { return window->findChild<QCheckBox*>(QStringLiteral("control1280")); }
  int CurrentTab() { return window->mainTabBar()->tabs()->currentIndex(); }
};

TEST_F(UndoPagesTest, UndoBringsTheTabOfItsMapForwardSelectsTheCellsAndSaysWhat) {
  OpenDemo();
  ClickTab(kIgnLo);
  QTest::mouseClick(Visible(kIgnLo), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 1));
  const float start = Table(kIgnLo).GetValue(2, 1);
  QTest::keyClick(window.data(), Qt::Key_PageUp);
  ASSERT_EQ(Table(kIgnLo).GetValue(2, 1), start + 5.0f);

  // Another map is brought to the front and the old selection dropped, so the tab and selection
  // checked below can only come from the undo.
  ClickTab(kFuelLo);
  QTest::mouseClick(Visible(kFuelLo), Qt::LeftButton, Qt::NoModifier, CellPoint(0, 0));
  Table(kIgnLo).ClearSelection();
  QTest::keyClick(window.data(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Table(kIgnLo).GetValue(2, 1), start);
  EXPECT_EQ(CurrentTab(), kIgnLo) << "the undone map comes forward";
  EXPECT_EQ(Pages().currentPage, kIgnLo);
  EXPECT_TRUE(Visible(kIgnLo)->isVisible());
  // Exactly one of the 12 cells may be selected, the one the undone step changed.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_EQ(Table(kIgnLo).IsSelected(c, r), c == 2 && r == 1);
  EXPECT_EQ(window->statusDetail()->text(), "Undo Add 5 in Ign Lo");

  ClickTab(kFuelHi);
  QTest::keyClick(window.data(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Table(kIgnLo).GetValue(2, 1), start + 5.0f);
  EXPECT_EQ(CurrentTab(), kIgnLo);
  EXPECT_EQ(window->statusDetail()->text(), "Redo Add 5 in Ign Lo");
}

TEST_F(UndoPagesTest, AfterUndoTheCheckBoxShowsTheBitAndTheNextClickWritesNoStaleBit) {
  OpenDemo();
  ASSERT_EQ(Image().ReadByte(0x7000), 0x03);
  ClickTab(6);  // Misc
  QCheckBox* fan = Fan();
  ASSERT_NE(fan, nullptr);
  EXPECT_FALSE(fan->isChecked());
  // The click runs fanWrite: 251 & 3 keeps 3, and adding 4 * 1 gives 7.
  QTest::mouseClick(fan, Qt::LeftButton, Qt::NoModifier, QPoint(8, 11));
  EXPECT_TRUE(fan->isChecked());
  EXPECT_EQ(Image().ReadByte(0x7000), 0x07);

  // Only the difference counts, since refresh may have run before this point.
  const double before = HostCall("getrefreshes");
  window->RunMenuCommand(kUndoCommand);
  EXPECT_EQ(Image().ReadByte(0x7000), 0x03);
  EXPECT_FALSE(fan->isChecked()) << "the box follows the byte";
  EXPECT_EQ(HostCall("getrefreshes"), before + 1);
  EXPECT_EQ(CurrentTab(), 6) << "a step that changed no map leaves the page as it is";
  window->RunMenuCommand(kRedoCommand);
  EXPECT_TRUE(fan->isChecked());
  window->RunMenuCommand(kUndoCommand);
  // The next click sets the bit from the box as it now stands.
  QTest::mouseClick(fan, Qt::LeftButton, Qt::NoModifier, QPoint(8, 11));
  // The undo left the box unchecked, so this click checks it and writes 3 + 4 = 7; a box still
  // checked would have been cleared and written 3.
  EXPECT_EQ(Image().ReadByte(0x7000), 0x07);
  QTest::mouseClick(fan, Qt::LeftButton, Qt::NoModifier, QPoint(8, 11));
  EXPECT_EQ(Image().ReadByte(0x7000), 0x03);
}

}  // namespace
}  // namespace korvanel::testing
