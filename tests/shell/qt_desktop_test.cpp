// The Qt desktop's contract: file names handed back whole or not at all, and
// handles of widgets that are gone touching nothing.
#include <QComboBox>
#include <QLineEdit>

#include "shell_fixture.h"

namespace korvanel::testing {
namespace {

using QtDesktopTest = ShellTest;

TEST_F(QtDesktopTest, ChosenPathsComeBackWholeOrNotAtAll) {
  char path[16] = "";
  desktop.fileAnswers = {"/tmp/a.bin", "/a/path/much/too/long/for/sixteen.bin"};
  EXPECT_TRUE(desktop.ChooseOpenFile(path, sizeof path));
  EXPECT_STREQ(path, "/tmp/a.bin");
  EXPECT_FALSE(desktop.ChooseSaveFile(path, sizeof path));  // would be cut: refused
  EXPECT_EQ(desktop.messages,
            std::vector<std::string>{"File name too long (37 characters; the limit is 15)"});
  EXPECT_FALSE(desktop.ChooseOpenFile(path, sizeof path));  // cancelled
  EXPECT_EQ(desktop.messages.size(), 1u) << "a cancel says nothing";
  EXPECT_FALSE(desktop.ChooseOpenFile(path, 0));
  // The dialog starts with the name given, or "*.bin" when there is none.
  ASSERT_EQ(desktop.initialNames.size(), 3u);
  EXPECT_EQ(desktop.initialNames[1], "/tmp/a.bin");
  path[0] = '\0';
  desktop.ChooseOpenFile(path, sizeof path);
  EXPECT_EQ(desktop.initialNames.back(), "*.bin");
  // The core takes paths as UTF-8, whatever the system's own code page.
  desktop.fileAnswers = {QString::fromUtf8("/tmp/k\xC3\xA4rt.bin")};
  ASSERT_TRUE(desktop.ChooseOpenFile(path, sizeof path));
  EXPECT_STREQ(path, "/tmp/k\xC3\xA4rt.bin");
}

TEST_F(QtDesktopTest, DestroyedControlsAreIgnored) {
  WindowHandle page = WindowHandle::None;
  ASSERT_TRUE(Pages().QueryWindow(4, &page));
  WindowHandle edit = desktop.CreateControl(ControlKind::Edit, page, 1, 2, 50, 20, 1280, "");
  WindowHandle combo = desktop.CreateControl(ControlKind::Combo, page, 1, 30, 80, 200, 1281, "");
  ASSERT_NE(edit, WindowHandle::None);
  EXPECT_TRUE(desktop.SetControlText(edit, "12.5"));
  char text[4];
  EXPECT_EQ(desktop.GetControlText(edit, text, sizeof text), 3);  // cut to the room given
  EXPECT_STREQ(text, "12.");
  EXPECT_EQ(desktop.AddComboItem(combo, "a"), 0);
  EXPECT_EQ(desktop.AddComboItem(combo, "b"), 1);
  EXPECT_EQ(desktop.GetComboSelection(combo), -1);
  // A drop-down list keeps its natural height; the rest was room for the list.
  EXPECT_LT(desktop.WidgetOf(combo)->height(), 200);

  desktop.DestroyControl(edit);
  desktop.DestroyControl(combo);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(desktop.WidgetOf(edit), nullptr);
  EXPECT_FALSE(desktop.SetControlText(edit, "1"));
  EXPECT_EQ(desktop.GetControlText(edit, text, sizeof text), 0);
  EXPECT_EQ(desktop.AddComboItem(combo, "c"), -1);
  EXPECT_EQ(desktop.GetComboSelection(combo), -1);
  desktop.SetCheck(edit, 1);
  desktop.Invalidate(edit, true);
  desktop.DestroyControl(edit);
  EXPECT_EQ(desktop.GetCheck(edit), 0);
  // No parent, no control.
  EXPECT_EQ(desktop.CreateControl(ControlKind::Button, WindowHandle::None, 0, 0, 9, 9, 1282, "x"),
            WindowHandle::None);
}

}  // namespace
}  // namespace korvanel::testing
