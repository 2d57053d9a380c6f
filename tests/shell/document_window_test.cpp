// The main window as the open image's window: the title with its unsaved
// mark, the items that need an image, the hint of the map pages without one,
// the question before changes are lost, message boxes and the status detail.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include "app/document.h"
#include "app/main_menu.h"
#include "app/recent_files.h"
#include "app/program.h"
#include "rom/rom_image.h"
#include "rom/string_pool.h"
#include "script/script_engine.h"
#include "shell_fixture.h"

namespace korvanel::testing {
namespace {

// A 4 x 3 map at 0x6100 for every table, and hooks that append a digit each
// to one number: open 1, save 2, close 3, ImportP28 4.
constexpr const char* kScript = R"(
num getmapscl() { return 0x6000; }
num getmapsen() { return 1.75; }
num getlorpm() { return 0x6010; }
num gethirpm() { return 0x6030; }
num getlofuelx() { return 4; }
num getlofuely() { return 3; }
num gethifuelx() { return 4; }
num gethifuely() { return 3; }
num getlofuel() { return 0x6100; }
num gethifuel() { return 0x6100; }
num getloign() { return 0x6100; }
num gethiign() { return 0x6100; }
num hooks = 0;
void open() { hooks = (hooks * 10) + 1; }
void save() { hooks = (hooks * 10) + 2; }
void close() { hooks = (hooks * 10) + 3; }
void ImportP28() { hooks = (hooks * 10) + 4; }
num gethooks() { return hooks; }
void clearhooks() { hooks = 0; }
)";

const QString kEmDash = QString::fromUtf8("\xE2\x80\x94");

class DocumentWindowTest : public ProgramFolderTest {
 protected:
  void Prepare() override {
    Write("autoexec.txt", kScript);
    QByteArray image(32768, '\0');
    for (int i = 0; i < 0x400; ++i) image[0x6000 + i] = static_cast<char>(20 + i % 100);
    Write("demo.bin", image);
  }
  void OpenDemo() {
    desktop.fileAnswers.push_back(folder.filePath("demo.bin"));
    window->RunMenuCommand(kOpenCommand);
    ASSERT_TRUE(TheDocument().Loaded());
    HostCall("clearhooks");
  }
  // An edit as a user makes it: a click on a cell, then keypad + through the
  // application; the title follows once the events are handled.
  void EditACell() {
    QTest::mouseClick(Visible(kFuelLo), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 1));
    QTest::keyClick(window.data(), Qt::Key_Plus, Qt::KeypadModifier);
    QCoreApplication::processEvents();
  }
  long Hooks() { return static_cast<long>(HostCall("gethooks")); }
};

TEST_F(DocumentWindowTest, TheTitleNamesTheFileAndMarksUnsavedChanges) {
  EXPECT_EQ(window->windowTitle(), "Korvanel");
  OpenDemo();
  EXPECT_EQ(window->windowTitle(), "demo.bin " + kEmDash + " Korvanel");
  // Back to the value that was opened: nothing is unsaved any more. An
  // ignition cell moves by exact quarters; a fuel cell here would also put the
  // rest of its column on the steps a save chooses, since this file's
  // multipliers are larger than its cells need.
  ClickTab(kIgnLo);
  QTest::mouseClick(Visible(kIgnLo), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 1));
  QTest::keyClick(window.data(), Qt::Key_Plus, Qt::KeypadModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->windowTitle(), "demo.bin* " + kEmDash + " Korvanel");
  QTest::keyClick(window.data(), Qt::Key_Minus, Qt::KeypadModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->windowTitle(), "demo.bin " + kEmDash + " Korvanel");
  ClickTab(kFuelLo);
  // Undoing back to the opened state clears the mark as well.
  EditACell();
  ASSERT_EQ(window->windowTitle(), "demo.bin* " + kEmDash + " Korvanel");
  window->RunMenuCommand(kUndoCommand);
  EXPECT_EQ(window->windowTitle(), "demo.bin " + kEmDash + " Korvanel");
  EditACell();
  window->RunMenuCommand(kSaveCommand);
  EXPECT_EQ(window->windowTitle(), "demo.bin " + kEmDash + " Korvanel");
  window->RunMenuCommand(kCloseCommand);
  EXPECT_EQ(window->windowTitle(), "Korvanel");
}

TEST_F(DocumentWindowTest, WithoutAnImageTheItemsThatNeedOneAreOffAndThePagesShowAHint) {
  const int needing[] = {kSaveCommand,      kSaveAsCommand,    kCloseCommand,   kImportOldCommand,
                         kImportNewCommand, kImportP30Command, kImportP28Command, kImportP72Command};
  auto expectState = [&](bool loaded) {
    for (int id : needing) {
      ASSERT_NE(window->commandAction(id), nullptr) << id;
      EXPECT_EQ(window->commandAction(id)->isEnabled(), loaded) << id;
    }
    EXPECT_TRUE(window->commandAction(kOpenCommand)->isEnabled());
    EXPECT_TRUE(window->commandAction(kExitCommand)->isEnabled());
    for (TableNumber n : {kFuelLo, kFuelHi, kIgnLo, kIgnHi})
      EXPECT_EQ(Visible(n)->showsHint(), !loaded) << n;
  };
  expectState(false);
  // The hint is drawn where the cells would be: no cell colour anywhere.
  QImage hint = Grab(kFuelLo);
  const QColor background = hint.pixelColor(2, 2);
  EXPECT_EQ(hint.pixelColor(CellPoint(0, 0)), background);
  int textPixels = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < hint.width(); ++x) textPixels += hint.pixelColor(x, y) != background;
  EXPECT_GT(textPixels, 50) << "the hint's text is drawn";

  OpenDemo();
  expectState(true);
  QImage grid = Grab(kFuelLo);
  EXPECT_NE(grid.pixelColor(CellPoint(0, 0)), grid.pixelColor(2, 2)) << "cells are back";
  // An Open whose dialog is cancelled keeps the image; Close leaves the hint.
  window->RunMenuCommand(kOpenCommand);
  expectState(true);
  window->RunMenuCommand(kCloseCommand);
  expectState(false);
  // With no image a click selects nothing.
  Table(kFuelLo).ClearSelection();
  QTest::mouseClick(Visible(kFuelLo), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 1));
  EXPECT_FALSE(Table(kFuelLo).IsSelected(1, 1));
}

// Every way out: the menu's commands, Ctrl+Q, the close box, the About box's
// refusal and a desktop session that ends.
enum class WayOut { Open, Close, Exit, CloseBox, Import, CtrlQ, AboutQuit, SessionEnd };

struct GuardRow {
  const char* name;
  WayOut way;
  SaveQuestionAnswer answer;
  long hooks;          // the digits of the hooks that ran, in order
  bool windowGoes;     // Exit and the close box end the program
  bool imageStaysOpen;
};

class GuardWindowTest : public DocumentWindowTest,
                        public ::testing::WithParamInterface<GuardRow> {};

TEST_P(GuardWindowTest, AsksBeforeUnsavedChangesAreLost) {
  const GuardRow& row = GetParam();
  OpenDemo();
  EditACell();
  const QByteArray before = Read("demo.bin");
  desktop.saveAnswers.push_back(row.answer);
  desktop.fileAnswers.push_back(folder.filePath("demo.bin"));
  switch (row.way) {
    case WayOut::Open: window->RunMenuCommand(kOpenCommand); break;
    case WayOut::Close: window->RunMenuCommand(kCloseCommand); break;
    case WayOut::Exit: window->RunMenuCommand(kExitCommand); break;
    case WayOut::CloseBox: window->close(); break;
    case WayOut::Import: window->RunMenuCommand(kImportP28Command); break;
    case WayOut::CtrlQ: {
      QAction* exit = window->commandAction(kExitCommand);
      ASSERT_TRUE(exit->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Q"))));
      exit->trigger();
      break;
    }
    case WayOut::AboutQuit: {
      // The refusal asks first; after a Cancel the box is still there.
      bool stayedOpen = false;
      auto shown = QObject::connect(window.data(), &MainWindow::aboutBoxShown, window.data(),
                                    [&stayedOpen](QDialog* box) {
        QTimer::singleShot(0, box, [box, &stayedOpen] {
          QTest::mouseClick(box->findChild<QPushButton*>("refuse"), Qt::LeftButton);
          stayedOpen = box->isVisible();
          if (stayedOpen) QTest::mouseClick(box->findChild<QPushButton*>("agree"), Qt::LeftButton);
        });
      });
      // Inside the program's loop, which the refusal ends (after it, a loop of
      // the test's own would end at once).
      QTimer::singleShot(0, window.data(), [this] {
        window->RunMenuCommand(kAboutCommand);
        QCoreApplication::exit(0);
      });
      QCoreApplication::exec();
      QObject::disconnect(shown);
      EXPECT_EQ(stayedOpen, row.answer == SaveQuestionAnswer::Cancel);
      break;
    }
    case WayOut::SessionEnd:
      EXPECT_EQ(window->MaySessionEnd(true), row.answer != SaveQuestionAnswer::Cancel);
      break;
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(desktop.questions.size(), 1u);
  EXPECT_EQ(desktop.questions[0], "Save changes to demo.bin?");
  EXPECT_EQ(Hooks(), row.hooks);
  EXPECT_EQ(window.isNull(), row.windowGoes);
  EXPECT_EQ(Image().IsOpen(), row.imageStaysOpen);
  const bool saved = row.answer == SaveQuestionAnswer::Save;
  EXPECT_EQ(Read("demo.bin") != before, saved);
  if (row.answer == SaveQuestionAnswer::Cancel) {
    EXPECT_TRUE(TheDocument().HasUnsavedChanges());
    EXPECT_EQ(window->windowTitle(), "demo.bin* " + kEmDash + " Korvanel");
  }
}

constexpr SaveQuestionAnswer kSave = SaveQuestionAnswer::Save;
constexpr SaveQuestionAnswer kDiscard = SaveQuestionAnswer::Discard;
constexpr SaveQuestionAnswer kCancel = SaveQuestionAnswer::Cancel;

INSTANTIATE_TEST_SUITE_P(
    EachWayOut, GuardWindowTest,
    ::testing::Values(GuardRow{"OpenSave", WayOut::Open, kSave, 231, false, true},
                      GuardRow{"OpenDiscard", WayOut::Open, kDiscard, 31, false, true},
                      GuardRow{"OpenCancel", WayOut::Open, kCancel, 0, false, true},
                      GuardRow{"CloseSave", WayOut::Close, kSave, 23, false, false},
                      GuardRow{"CloseDiscard", WayOut::Close, kDiscard, 3, false, false},
                      GuardRow{"CloseCancel", WayOut::Close, kCancel, 0, false, true},
                      GuardRow{"ExitSave", WayOut::Exit, kSave, 23, true, false},
                      GuardRow{"ExitDiscard", WayOut::Exit, kDiscard, 3, true, false},
                      GuardRow{"ExitCancel", WayOut::Exit, kCancel, 0, false, true},
                      // The close box leaves the image's close step to the program's end.
                      GuardRow{"CloseBoxSave", WayOut::CloseBox, kSave, 2, true, true},
                      GuardRow{"CloseBoxDiscard", WayOut::CloseBox, kDiscard, 0, true, true},
                      GuardRow{"CloseBoxCancel", WayOut::CloseBox, kCancel, 0, false, true},
                      GuardRow{"ImportSave", WayOut::Import, kSave, 24, false, true},
                      GuardRow{"ImportDiscard", WayOut::Import, kDiscard, 4, false, true},
                      GuardRow{"ImportCancel", WayOut::Import, kCancel, 0, false, true},
                      GuardRow{"CtrlQSave", WayOut::CtrlQ, kSave, 23, true, false},
                      GuardRow{"CtrlQDiscard", WayOut::CtrlQ, kDiscard, 3, true, false},
                      GuardRow{"CtrlQCancel", WayOut::CtrlQ, kCancel, 0, false, true},
                      // The refusal ends the loops; the image's close step is the program's end's.
                      GuardRow{"AboutQuitSave", WayOut::AboutQuit, kSave, 2, false, true},
                      GuardRow{"AboutQuitDiscard", WayOut::AboutQuit, kDiscard, 0, false, true},
                      GuardRow{"AboutQuitCancel", WayOut::AboutQuit, kCancel, 0, false, true},
                      GuardRow{"SessionEndSave", WayOut::SessionEnd, kSave, 2, false, true},
                      GuardRow{"SessionEndDiscard", WayOut::SessionEnd, kDiscard, 0, false, true},
                      GuardRow{"SessionEndCancel", WayOut::SessionEnd, kCancel, 0, false, true}),
    [](const ::testing::TestParamInfo<GuardRow>& info) { return std::string(info.param.name); });

// A session that may not let the program ask ends without a question, and
// one with nothing unsaved asks nothing.
TEST_F(DocumentWindowTest, ASessionEndAsksOnlyWhenItMayAndThereIsSomethingToLose) {
  OpenDemo();
  EXPECT_TRUE(window->MaySessionEnd(true));
  EditACell();
  EXPECT_TRUE(window->MaySessionEnd(false));
  EXPECT_TRUE(desktop.questions.empty());
  EXPECT_TRUE(TheDocument().HasUnsavedChanges());
}

TEST_F(DocumentWindowTest, WithNothingUnsavedNothingIsAsked) {
  OpenDemo();
  window->RunMenuCommand(kCloseCommand);
  OpenDemo();
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(desktop.questions.empty());
  EXPECT_TRUE(window.isNull());
}

// The real boxes, answered by a click once they are up.
class RealBoxDesktopTest : public DocumentWindowTest {
 protected:
  // Clicks `button` of the next modal message box and keeps what it showed.
  void AnswerNextBox(QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [this, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      seenTitle = box->windowTitle();
      seenText = box->text();
      seenFlags = box->windowFlags();
      seenWidth = box->width();
      titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
      for (QAbstractButton* b : box->buttons()) seenButtons << b->text();
      box->button(button)->click();
    });
  }
  QString seenTitle, seenText;
  QStringList seenButtons;
  Qt::WindowFlags seenFlags;
  int seenWidth = 0, titleWidth = 0;
};

TEST_F(RealBoxDesktopTest, TheQuestionIsAKorvanelBoxWithSaveDiscardAndCancel) {
  const struct {
    QMessageBox::StandardButton click;
    SaveQuestionAnswer answer;
  } rows[] = {{QMessageBox::Save, kSave}, {QMessageBox::Discard, kDiscard},
              {QMessageBox::Cancel, kCancel}};
  for (const auto& row : rows) {
    seenButtons.clear();
    AnswerNextBox(row.click);
    EXPECT_EQ(desktop.QtDesktop::AskSaveChanges("Save changes to demo.bin?"), row.answer);
    EXPECT_EQ(seenTitle, "Korvanel");
    EXPECT_EQ(seenText, "Save changes to demo.bin?");
    EXPECT_EQ(seenButtons.size(), 3);
    EXPECT_FALSE(seenFlags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(seenFlags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_GT(seenWidth, titleWidth + 100) << "room for the whole title";
  }
}

TEST_F(RealBoxDesktopTest, MessageBoxesWithoutACaptionAreTitledKorvanel) {
  AnswerNextBox(QMessageBox::Ok);
  desktop.QtDesktop::ShowMessage("Failed to save", "");
  EXPECT_EQ(seenTitle, "Korvanel");
  EXPECT_EQ(seenText, "Failed to save");
  EXPECT_FALSE(seenFlags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(seenFlags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_GT(seenWidth, titleWidth + 100);
  // A script's own caption stays.
  AnswerNextBox(QMessageBox::Ok);
  desktop.QtDesktop::ShowMessage("hello", "Boost");
  EXPECT_EQ(seenTitle, "Boost");
}

// A failure is a box whose text stays "Failed to save" and whose informative
// text says why: a read-only file, a layout function that did not finish.
TEST_F(RealBoxDesktopTest, AFailureBoxSaysWhyInItsInformativeText) {
  QString informative;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seenText = box->text();
    informative = box->informativeText();
    box->button(QMessageBox::Ok)->click();
  });
  desktop.QtDesktop::ShowFailure("Failed to save", "the layout function getlofuel did not finish");
  EXPECT_EQ(seenText, "Failed to save");
  EXPECT_EQ(informative, "the layout function getlofuel did not finish");
  EXPECT_EQ(window->statusDetail()->text(), "the layout function getlofuel did not finish");
}

TEST_F(DocumentWindowTest, AReadOnlyImageIsNotSavedAndTheBoxSaysItIsReadOnly) {
  OpenDemo();
  EditACell();
  ASSERT_EQ(::chmod(folder.filePath("demo.bin").toLocal8Bit().constData(), 0444), 0);
  const QByteArray before = Read("demo.bin");
  window->RunMenuCommand(kSaveCommand);
  ::chmod(folder.filePath("demo.bin").toLocal8Bit().constData(), 0644);
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0], "Failed to save");
  ASSERT_EQ(desktop.failureReasons.size(), 1u);
  EXPECT_EQ(QString::fromStdString(desktop.failureReasons[0]),
            folder.filePath("demo.bin") + ": the file is read-only; the image is still unsaved");
  EXPECT_EQ(Read("demo.bin"), before);
}

TEST_F(DocumentWindowTest, AFailedSaveAsKeepsThePathAndSaysWhyInTheStatusBar) {
  OpenDemo();
  EditACell();
  desktop.fileAnswers.push_back(folder.filePath("missing/copy.bin"));
  window->RunMenuCommand(kSaveAsCommand);
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0], "Failed to save");
  EXPECT_EQ(window->statusDetail()->text(),
            folder.filePath("missing/copy.bin") +
                ": no such file or directory; the image is still unsaved");
  // The reason is in the box too, where the user looks.
  ASSERT_EQ(desktop.failureReasons.size(), 1u);
  EXPECT_EQ(QString::fromStdString(desktop.failureReasons[0]), window->statusDetail()->text());
  EXPECT_EQ(QString::fromLocal8Bit(Image().Path()), folder.filePath("demo.bin"));
  EXPECT_EQ(window->windowTitle(), "demo.bin* " + kEmDash + " Korvanel");
  // The next command clears the detail; Save writes where the image came from.
  const QByteArray before = Read("demo.bin");
  window->RunMenuCommand(kSaveCommand);
  EXPECT_TRUE(window->statusDetail()->text().isEmpty());
  EXPECT_NE(Read("demo.bin"), before);
  EXPECT_EQ(window->windowTitle(), "demo.bin " + kEmDash + " Korvanel");
}

TEST_F(DocumentWindowTest, TheStatusBarTellsOfTheCellUnderTheMouseAndTheSelection) {
  OpenDemo();
  EXPECT_TRUE(window->statusBar()->isVisible());
  EXPECT_TRUE(window->statusCell()->text().isEmpty());
  QTest::mouseMove(Visible(kFuelLo), CellPoint(2, 1));
  QCoreApplication::processEvents();
  // Cell (2, 1) of the map at 0x6100: byte 0x6106; its multiplier after the
  // 4 x 3 cells at 0x610E.
  const QString cell = window->statusCell()->text();
  EXPECT_TRUE(cell.contains(QString(" rpm, "))) << cell.toStdString();
  EXPECT_TRUE(cell.endsWith("; byte 0x6106, multiplier 0x610E")) << cell.toStdString();
  EXPECT_TRUE(cell.contains(QString::number(Table(kFuelLo).GetValue(2, 1), 'f', 2) + ", saved as"))
      << cell.toStdString();
  // Off the cells, nothing while there is no cell cursor.
  QTest::mouseMove(Visible(kFuelLo), QPoint(2, 2));
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->statusCell()->text().isEmpty());

  EXPECT_TRUE(window->statusSelection()->text().isEmpty());
  QTest::mouseClick(Visible(kFuelLo), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 1));
  QTest::mouseClick(Visible(kFuelLo), Qt::LeftButton, Qt::ControlModifier, CellPoint(1, 1));
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->statusSelection()->text().isEmpty()) << "Ctrl+click turned it off";
  QTest::mouseClick(Visible(kFuelLo), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 1));
  QCoreApplication::processEvents();
  const QString value = QString::number(Table(kFuelLo).GetValue(1, 1), 'f', 2);
  EXPECT_EQ(window->statusSelection()->text(),
            QString("1 selected: min %1, max %1, mean %1").arg(value));
  // A 32,768-byte image needs no note.
  EXPECT_TRUE(window->statusSize()->text().isEmpty());
  // With the mouse off the cells, the keyboard's cursor is the cell spoken of:
  // the click put it on (1, 1), the right arrow moves it to (2, 1).
  QTest::mouseMove(Visible(kFuelLo), QPoint(2, 2));
  QTest::keyClick(window.data(), Qt::Key_Right);
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->statusCell()->text().endsWith("; byte 0x6106, multiplier 0x610E"))
      << window->statusCell()->text().toStdString();
}

TEST_F(DocumentWindowTest, TheStatusBarNotesAFileOfAnotherSize) {
  const struct {
    int size;
    const char* note;
  } rows[] = {{100, "100 bytes: the rest reads as 0"},
              {1048576, "1,048,576 bytes: only the first 32,768 are edited; the rest is kept on save"}};
  for (const auto& row : rows) {
    Write("odd.bin", QByteArray(row.size, '\1'));
    desktop.fileAnswers.push_back(folder.filePath("odd.bin"));
    window->RunMenuCommand(kOpenCommand);
    EXPECT_EQ(window->statusSize()->text(), row.note);
  }
  window->RunMenuCommand(kCloseCommand);
  EXPECT_TRUE(window->statusSize()->text().isEmpty());
}

TEST_F(DocumentWindowTest, RecentFilesAreKeptInTheSettingsFileAndOpenFromTheMenu) {
  // The settings file is real: an INI file in the tests' own temporary folder.
  const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope, "korvanel", "korvanel")
                           .fileName();
  ASSERT_TRUE(file.startsWith(QDir::tempPath())) << file.toStdString();
  Write("second.bin", QByteArray(32768, '\2'));
  EXPECT_FALSE(window->commandAction(kRecentMenu)->isEnabled()) << "nothing opened yet";
  OpenDemo();
  desktop.fileAnswers.push_back(folder.filePath("second.bin"));
  window->RunMenuCommand(kOpenCommand);
  ASSERT_TRUE(QFile::exists(file));
  QSettings written(file, QSettings::IniFormat);
  EXPECT_EQ(written.value("recentFiles").toString(),
            folder.filePath("second.bin") + "\n" + folder.filePath("demo.bin"));

  // A window made later finds them, newest first, in File > Open Recent.
  delete window.data();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Recent().Clear();
  window = new MainWindow(desktop);
  window->show();
  EXPECT_TRUE(window->commandAction(kRecentMenu)->isEnabled());
  window->FillRecentMenu();
  QStringList items;
  for (QAction* item : window->recentFilesMenu()->actions()) items << item->text();
  EXPECT_EQ(items, QStringList({"&1 " + folder.filePath("second.bin"),
                                "&2 " + folder.filePath("demo.bin")}));
  window->recentFilesMenu()->actions().at(1)->trigger();
  EXPECT_EQ(window->windowTitle(), "demo.bin " + kEmDash + " Korvanel");

  // A file that has gone is taken off, with a message.
  QFile::remove(folder.filePath("second.bin"));
  window->FillRecentMenu();
  window->recentFilesMenu()->actions().at(1)->trigger();
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0], (folder.filePath("second.bin") +
                                  " is no longer there; it is taken off the recent files.")
                                     .toStdString());
  QSettings after(file, QSettings::IniFormat);
  EXPECT_EQ(after.value("recentFiles").toString(), folder.filePath("demo.bin"));
  EXPECT_EQ(window->windowTitle(), "demo.bin " + kEmDash + " Korvanel") << "still open";
}

TEST_F(DocumentWindowTest, AFileNamedAtStartThatIsNoImageGivesAMessageAndARunningProgram) {
  QDir(folder.path()).mkdir("maps");
  Write("locked.bin", QByteArray(32768, '\1'));
  QFile::setPermissions(folder.filePath("locked.bin"), QFileDevice::WriteOwner);
  const bool locked = !QFile(folder.filePath("locked.bin")).open(QIODevice::ReadOnly);
  struct Row {
    QString path;
    std::string message;
  };
  std::vector<Row> rows = {
      {"missing.bin", "Cannot open " + folder.filePath("missing.bin").toStdString() +
                          ": there is no such file."},
      {"maps", "Cannot open " + folder.filePath("maps").toStdString() +
                   ": it is a folder, not an image file."},
  };
  // Only where permissions hold (not for root) is a file unreadable.
  if (locked) rows.push_back({"locked.bin", "Failed to open"});
  for (const Row& row : rows) {
    desktop.messages.clear();
    window->OpenNamed(row.path);  // relative to the folder the program started in
    ASSERT_EQ(desktop.messages.size(), 1u) << row.message;
    EXPECT_EQ(desktop.messages[0], row.message);
    EXPECT_FALSE(TheDocument().Loaded());
    EXPECT_EQ(window->windowTitle(), "Korvanel");
    EXPECT_TRUE(window->isVisible());
  }
  if (locked) {
    EXPECT_EQ(window->statusDetail()->text(),
              folder.filePath("locked.bin") + ": permission denied");
  }
  // And a good one opens.
  window->OpenNamed("demo.bin");
  EXPECT_EQ(window->windowTitle(), "demo.bin " + kEmDash + " Korvanel");
}

// A drag carrying `urls`, entered and dropped on `target`.
bool DragAndDrop(QWidget* target, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  const QPointF at(50, 50);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

TEST_F(DocumentWindowTest, DroppingABinFileOpensItThroughTheGuard) {
  Write("notes.txt", "text");
  const QUrl demo = QUrl::fromLocalFile(folder.filePath("demo.bin"));
  EXPECT_FALSE(DragAndDrop(window.data(), {QUrl::fromLocalFile(folder.filePath("notes.txt"))}));
  EXPECT_FALSE(DragAndDrop(window.data(), {demo, demo})) << "one file at a time";
  EXPECT_FALSE(DragAndDrop(window.data(), {QUrl("https://example.org/demo.bin")}));
  EXPECT_FALSE(TheDocument().Loaded());
  EXPECT_TRUE(DragAndDrop(window.data(), {demo}));
  EXPECT_EQ(window->windowTitle(), "demo.bin " + kEmDash + " Korvanel");
  // With unsaved changes the drop asks first; Cancel keeps them.
  EditACell();
  desktop.saveAnswers.push_back(kCancel);
  EXPECT_TRUE(DragAndDrop(window.data(), {demo}));
  ASSERT_EQ(desktop.questions.size(), 1u);
  EXPECT_EQ(window->windowTitle(), "demo.bin* " + kEmDash + " Korvanel");
  desktop.saveAnswers.push_back(kDiscard);
  EXPECT_TRUE(DragAndDrop(window.data(), {demo}));
  EXPECT_EQ(window->windowTitle(), "demo.bin " + kEmDash + " Korvanel");
}

}  // namespace
}  // namespace korvanel::testing
