// The layout folder in the window: a start without scripts says that no layout
// is loaded and offers the example; File > Open Layout Folder... loads another
// folder's scripts; the status bar names the folder in use.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>

#include "app/document.h"
#include "app/layout_folder.h"
#include "app/main_menu.h"
#include "rom/rom_image.h"
#include "shell_fixture.h"

namespace korvanel::testing {
namespace {

// A failed open is recorded as a test failure but leaves only this helper; the calling code runs
// on. The file is written out and closed when the local QFile is destroyed at return, so a caller
// can have the program read the path straight away.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file that cannot be opened gives empty bytes instead of failing the test.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The start folder holds no scripts; a layout folder and an installed example
// lie elsewhere.
class LayoutWindowTest : public ProgramFolderTest {
 protected:
  void Prepare() override {
    ASSERT_TRUE(layouts.isValid() && example.isValid() && user.isValid());
    // Written here and again in TearDown, because the test that opens a layout folder leaves its
    // path in this setting and a later test must not start from it.
    desktop.WriteSetting(kLayoutFolderSetting, "");
    WriteFile(layouts.filePath("autoexec.txt"), kSmallMapLayout);
    WriteFile(example.filePath("autoexec.txt"), kSmallMapLayout);
    QByteArray image(kImageSize, '\0');
    image[0x6100] = 40;  // Fuel Lo's first cell
    WriteFile(example.filePath("demo.bin"), image);
    SetExampleLayout(example.path().toUtf8().constData(), userCopy().toUtf8().constData());
  }
  void TearDown() override {
    ProgramFolderTest::TearDown();
    SetExampleLayout("", "");
    desktop.WriteSetting(kLayoutFolderSetting, "");
  }
  // Nothing in this fixture creates the subfolder, so a demo.bin found in it after the button's
  // click was put there by the program.
  QString userCopy() const { return user.filePath("korvanel-demo"); }

  // Each QTemporaryDir deletes its folder when the fixture is destroyed, which is after TearDown,
  // so the paths stay valid through the whole test.
  QTemporaryDir layouts, example, user;
};

TEST_F(LayoutWindowTest, WithoutScriptsTheHintSaysSoAndTheExampleOpensFromItsButton) {
  TableWidget* grid = Visible(kFuelLo);
  EXPECT_TRUE(grid->showsHint());
  EXPECT_TRUE(grid->hintText().startsWith("No layout is loaded")) << grid->hintText().toStdString();
  EXPECT_EQ(window->statusLayout()->text(), "No layout loaded");
  QPushButton* button = grid->exampleButton();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisible());
  EXPECT_TRUE(button->toolTip().contains(QDir::toNativeSeparators(userCopy())));
  EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "nothing is written into the start folder";

  button->click();
  window->RefreshState();
  ASSERT_TRUE(TheDocument().Loaded());
  // The open image is the one in the user's copy, not the installed example. The last check of
  // this test compares the bytes of the two files.
  EXPECT_EQ(QString::fromUtf8(Image().Path()), QDir(userCopy()).filePath("demo.bin"));
  EXPECT_EQ(Table(kFuelLo).columns, 4);
  EXPECT_FALSE(grid->showsHint());
  EXPECT_FALSE(button->isVisible());
  EXPECT_EQ(window->statusLayout()->text(),
            "Layout: " + QDir::toNativeSeparators(userCopy()));
  EXPECT_TRUE(window->windowTitle().startsWith("demo.bin")) << window->windowTitle().toStdString();
  EXPECT_EQ(ReadFile(QDir(userCopy()).filePath("demo.bin")), ReadFile(example.filePath("demo.bin")));
}

TEST_F(LayoutWindowTest, OpenLayoutFolderLoadsTheChosenFoldersScripts) {
  QAction* item = window->commandAction(kOpenLayoutFolderCommand);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  EXPECT_TRUE(window->commandAction(kOpenExampleLayoutCommand)->isEnabled());

  // Cancelled: nothing changes.
  item->trigger();
  EXPECT_FALSE(LayoutLoaded());

  // The answer list was empty at the first trigger, which plays the cancelled dialog. Queued any
  // earlier, this path would have been taken by that trigger instead.
  desktop.folderAnswers.push_back(layouts.path());
  item->trigger();
  window->RefreshState();
  EXPECT_TRUE(LayoutLoaded());
  EXPECT_EQ(window->statusLayout()->text(), "Layout: " + QDir::toNativeSeparators(layouts.path()));
  TableWidget* grid = Visible(kFuelLo);
  EXPECT_TRUE(grid->showsHint()) << "no image is open yet";
  EXPECT_EQ(grid->hintText().toStdString(), kNoImageHint);
  EXPECT_FALSE(grid->exampleButton()->isVisible());
  std::string remembered;
  ASSERT_TRUE(desktop.ReadSetting(kLayoutFolderSetting, remembered));
  EXPECT_EQ(QString::fromStdString(remembered), layouts.path());

  // An image opened now is read from where it is named, with this layout.
  QByteArray image(kImageSize, '\0');
  image[0x6100] = 25;
  Write("mine.bin", image);
  desktop.fileAnswers.push_back(folder.filePath("mine.bin"));
  window->RunMenuCommand(kOpenCommand);
  ASSERT_TRUE(TheDocument().Loaded());
  EXPECT_EQ(Table(kFuelLo).columns, 4);
  // Comparing the whole file list catches a lost script as well as an added file, such as a copy
  // of mine.bin.
  EXPECT_TRUE(QDir(layouts.path()).entryList(QDir::Files) == QStringList{"autoexec.txt"})
      << "nothing is written into the layout folder";
}

}  // namespace
}  // namespace korvanel::testing
