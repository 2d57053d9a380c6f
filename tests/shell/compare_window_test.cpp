// Comparing on a real window: File > Compare With..., the menu items that follow
// it, Show Differences, the report of the bytes outside the maps, and Stop.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "app/comparison.h"
#include "app/document.h"
#include "app/main_menu.h"
#include "app/program.h"
#include "rom/rom_image.h"
#include "rom/string_pool.h"
#include "script/script_engine.h"
#include "shell_fixture.h"

namespace korvanel::testing {
namespace {


// Opens one image through the menu, compares it with a copy that differs in two bytes, and follows
// the result through the tables, the menu and the report. The change inside a map must show up as
// one differing cell, and the change outside the maps as one line of the report. Answers to the
// file dialog are queued before the command that asks for them.
class CompareWindowTest : public ProgramFolderTest {
 protected:
  void Prepare() override {
    Write("autoexec.txt", kSmallMapLayout);
    QByteArray image(32768, '\0');
    // The filled bytes run from 20 to 219, so the 8 added below cannot overflow: 0x6501 is offset
    // 1281, 1281 % 200 is 81, and the byte goes from 101 to 109.
    for (int i = 0; i < 0x1000; ++i) image[0x6000 + i] = static_cast<char>(20 + i % 200);
    Write("map.bin", image);
    image[0x6500 + 1] = static_cast<char>(image[0x6500 + 1] + 8);  // Ign Lo (1, 0): 2 degrees more
    image[0x7000] = 0x42;                                          // a constant outside the maps
    Write("tuned.bin", image);
  }
  void SetUp() override {
    ProgramFolderTest::SetUp();
    desktop.fileAnswers.push_back(folder.filePath("map.bin"));
    window->RunMenuCommand(kOpenCommand);
  }
  // A failed ASSERT leaves the test before its own Stop command, so the comparison is stopped here
  // as well, ahead of the base class's cleanup.
  void TearDown() override {
    TheComparison().Stop();
    ProgramFolderTest::TearDown();
  }
};

TEST_F(CompareWindowTest, CompareShowsDifferencesReportsBytesAndStops) {
  ASSERT_TRUE(TheDocument().Loaded());
  EXPECT_FALSE(CommandEnabled(kStopComparingCommand));
  desktop.fileAnswers.push_back(folder.filePath("tuned.bin"));
  window->RunMenuCommand(kCompareWithCommand);
  ASSERT_TRUE(TheComparison().Active());
  EXPECT_FALSE(TheDocument().HasUnsavedChanges());  // nothing of the edited image changed
  EXPECT_EQ(CountDifferingCells(kIgnLo), 1);
  EXPECT_TRUE(CommandEnabled(kTakeFromComparisonCommand));
  EXPECT_EQ(Table(kIgnLo).compared, &TheComparison().TableOf(kIgnLo));

  window->RunMenuCommand(kShowDifferencesCommand);
  EXPECT_TRUE(Table(kIgnLo).showDifferences);
  char text[64];
  MenuItemState(kShowDifferencesCommand, text, sizeof text);
  EXPECT_STREQ(text, "Show Values");

  QString report;
  QObject::connect(window.data(), &MainWindow::compareReportShown, window.data(), [&](QDialog* box) {
    report = box->findChild<QPlainTextEdit*>(QStringLiteral("compareReportText"))->toPlainText();
    // Queued, so the box is closed from an event loop after this handler has returned; the text
    // has been copied by then.
    QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
  });
  window->RunMenuCommand(kCompareReportCommand);
  EXPECT_EQ(report, "0x7000-0x7000: 00 / 42\n");

  window->RunMenuCommand(kStopComparingCommand);
  EXPECT_FALSE(TheComparison().Active());
  EXPECT_EQ(Table(kIgnLo).compared, nullptr);
  EXPECT_FALSE(Table(kIgnLo).showDifferences);
}

}  // namespace
}  // namespace korvanel::testing
