// The docks for layout authors on a real window: the "Script Problems" panel and
// its count in the status bar, the script console with its history, and
// File > Reload Scripts.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QUrl>
#include <QTabBar>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "app/document.h"
#include "app/main_menu.h"
#include "app/program.h"
#include "rom/rom_image.h"
#include "rom/string_pool.h"
#include "script/script_engine.h"
#include "shell_fixture.h"

namespace korvanel::testing {
namespace {

// The tests drive a main window through menu commands and typed console lines, then read back what
// its docks, status bar and tables show. The script text below is appended to the small map layout
// as autoexec.txt, so its functions and variables live in the same scripts the console and
// HostCall reach. Its counters make otherwise silent events visible: open() counts images opened
// and picked() counts runs of the drop-down's handler. File and save answers are queued on the
// desktop before the command that asks for them.
constexpr const char* kHooks = R"(num opens = 0;
void open() { opens = opens + 1; }
num getopens() { return opens; }
num idle = 0;
num clicks = 0;
void picked() { clicks = clicks + 1; }
num getclicks() { return clicks; }
num authorsBuiltins() {
  idle = CreateCombo(10, 10, 120, 200, 6, "picked", "");
  SetItem(idle, "700");
  SetItem(idle, "800");
  SetItem(idle, "900");
  SetPageCaption(6, "Idle");
  StatusText("Idle speed: 900 rpm");
  return SelectItem(idle, 2) + SelectItem(idle, 3) + SelectItem(idle + 1, 0);
}
)";

class ScriptDocksTest : public ProgramFolderTest {
 protected:
  // The files have to be in the folder before the program starts, since the start-up problem list
  // is itself under test. broken.als lacks its closing brace on purpose.
  void Prepare() override {
    Write("autoexec.txt", QByteArray(kSmallMapLayout) + kHooks);
    Write("broken.als", "num late() {\n  return 1;\n");
    QByteArray image(32768, '\0');
    // Fills 0x6000 to 0x6FFF with 20 to 219, repeating every 200 bytes. The byte at 0x6000 is
    // therefore 20, which the console test relies on.
    for (int i = 0; i < 0x1000; ++i) image[0x6000 + i] = static_cast<char>(20 + i % 200);
    Write("map.bin", image);
  }
  // The texts come in list order, so comparing the whole result also checks the number of problems
  // and their order.
  QStringList Problems() const {
    QStringList lines;
    QListWidget* list = window->scriptProblems()->list();
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }
  // Sends real key events instead of setting the text, so the window's own key handling gets its
  // chance to interfere; Return then runs the line.
  void Type(const QString& line) {
    QLineEdit* input = window->scriptConsole()->input();
    input->setFocus();
    QTest::keyClicks(input, line);
    QTest::keyClick(input, Qt::Key_Return);
  }
  // Only the newest line is returned. When a line gives both a message and a result, the result
  // comes last, and the message has to be looked for in the whole output.
  QString LastOutput() const {
    QStringList lines = window->scriptConsole()->output()->toPlainText().split('\n');
    return lines.isEmpty() ? QString() : lines.last();
  }
};

TEST_F(ScriptDocksTest, ProblemsFoundAtStartAreListedAndCounted) {
  EXPECT_FALSE(window->scriptProblems()->isHidden());  // shown without being asked for
  EXPECT_TRUE(window->scriptConsole()->isHidden());
  // The line reported is 1, where the brace opens, not the end of the file where it is missed.
  EXPECT_EQ(Problems(), QStringList{"broken.als:1: '{' is never closed: everything after it belongs to it"});
  window->RefreshState();
  EXPECT_EQ(window->statusProblems()->text(), "1 script problem");
}

TEST_F(ScriptDocksTest, TheConsoleRunsLinesKeepsItsHistoryAndItsKeys) {
  desktop.fileAnswers.push_back(folder.filePath("map.bin"));
  window->RunMenuCommand(kOpenCommand);
  ASSERT_TRUE(TheDocument().Loaded());
  window->RunMenuCommand(kScriptConsoleCommand);
  EXPECT_FALSE(window->scriptConsole()->isHidden());
  HexTable& fuel = Table(kFuelLo);
  // With a cell selected, a plus sign that leaked out of the console would change a value that can
  // be compared.
  fuel.SetSelected(0, 0, true);
  const float before = fuel.GetValue(0, 0);

  // Keypad plus would add to the selected cells anywhere else; typed into the
  // console it is text.
  Type("readbyte(0x6000) + 1");
  EXPECT_EQ(fuel.GetValue(0, 0), before);
  EXPECT_EQ(LastOutput(), "readbyte(0x6000) + 1 = 21");
  // Opening the map ran open() once, so opens goes from 1 to 6.
  Type("opens = opens + 5");
  EXPECT_EQ(LastOutput(), "opens = opens + 5 = 6");
  Type("nosuch = 1");
  EXPECT_EQ(LastOutput(), "nosuch = 1 = 1");
  EXPECT_TRUE(window->scriptConsole()->output()->toPlainText().contains(
      "(console):1: 'nosuch' is assigned but not declared: the value is lost"));

  // Three lines are in the history. One Up gives the newest and two more the oldest; Down then
  // walks back, and one step past the newest leaves the input empty.
  QLineEdit* input = window->scriptConsole()->input();
  QTest::keyClick(input, Qt::Key_Up);
  EXPECT_EQ(input->text(), "nosuch = 1");
  QTest::keyClick(input, Qt::Key_Up);
  QTest::keyClick(input, Qt::Key_Up);
  EXPECT_EQ(input->text(), "readbyte(0x6000) + 1");
  QTest::keyClick(input, Qt::Key_Down);
  EXPECT_EQ(input->text(), "opens = opens + 5");
  QTest::keyClick(input, Qt::Key_Down);
  QTest::keyClick(input, Qt::Key_Down);
  EXPECT_EQ(input->text(), "");
}

TEST_F(ScriptDocksTest, ReloadRunsTheStartUpAgainWithTheSameImage) {
  desktop.fileAnswers.push_back(folder.filePath("map.bin"));
  window->RunMenuCommand(kOpenCommand);
  ASSERT_TRUE(TheDocument().Loaded());
  // A value that would show if variables outlived the reload: a fresh start counts from 0 and the
  // reopened image makes it 1, while a surviving 40 could not give 1.
  Type("opens = 40");
  Write("broken.als", "num late() {\n  return 1;\n}\n");  // the author mends the file

  QAction* reload = window->commandAction(kReloadScriptsCommand);
  ASSERT_NE(reload, nullptr);
  EXPECT_EQ(reload->shortcut().toString(), "F5");
  reload->trigger();
  EXPECT_TRUE(TheDocument().Loaded());
  EXPECT_EQ(HostCall("getopens"), 1);  // fresh scripts, which saw one open
  EXPECT_EQ(HostCall("late"), 1);
  // The status bar's count is read after a refresh, here as in the start-up test.
  window->RefreshState();
  EXPECT_TRUE(Problems().isEmpty());
  EXPECT_EQ(window->statusProblems()->text(), "");
}

// The script's three SelectItem results are added up: index 2 is the last of three items, index 3
// is past them, and idle + 1 is no control, giving 2 - 1 - 1 = 0.
TEST_F(ScriptDocksTest, ScriptsSelectDropDownItemsRenamePagesAndSpeakInTheStatusBar) {
  // 2 for the item that exists, -1 for a position past the list and for a control that is none.
  EXPECT_EQ(HostCall("authorsBuiltins"), 2 - 1 - 1);
  auto* combo = window->findChild<QComboBox*>(QStringLiteral("control1280"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), "900");
  EXPECT_EQ(HostCall("getclicks"), 0);  // selected by the script: no handler runs
  EXPECT_EQ(window->mainTabBar()->tabs()->tabText(6), "Idle");
  EXPECT_EQ(window->statusScript()->text(), "Idle speed: 900 rpm");
}

TEST_F(ScriptDocksTest, ReloadAsksAboutUnsavedChangesFirst) {
  desktop.fileAnswers.push_back(folder.filePath("map.bin"));
  window->RunMenuCommand(kOpenCommand);
  ASSERT_TRUE(TheDocument().Loaded());
  Table(kFuelLo).SetValue(0, 0, 123.0f);
  ASSERT_TRUE(TheDocument().HasUnsavedChanges());
  // Queued before the command because the question is asked while the command runs.
  desktop.saveAnswers.push_back(SaveQuestionAnswer::Cancel);
  window->RunMenuCommand(kReloadScriptsCommand);
  EXPECT_EQ(desktop.questions.size(), 1u);
  EXPECT_EQ(Table(kFuelLo).GetValue(0, 0), 123.0f);  // cancelled: nothing ran
  EXPECT_EQ(HostCall("getopens"), 1);
}

TEST_F(ScriptDocksTest, ToolsLayoutReportShowsWhereTheMapsLie) {
  desktop.fileAnswers.push_back(folder.filePath("map.bin"));
  window->RunMenuCommand(kOpenCommand);
  ASSERT_TRUE(TheDocument().Loaded());
  QAction* item = window->commandAction(kLayoutReportCommand);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), "&Layout Report");
  QString report;
  // Connected before the action is triggered, because the report is read while its dialog exists;
  // afterwards only the copied text is used.
  QObject::connect(window.data(), &MainWindow::layoutReportShown, window.data(), [&](QDialog* box) {
    report = box->findChild<QPlainTextEdit*>(QStringLiteral("layoutReportText"))->toPlainText();
    // Queued, so the dialog is closed from the event loop after this handler has returned. Without
    // it, a dialog waiting for the user would hold up the test.
    QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
  });
  item->trigger();
  const QStringList lines = report.split('\n');
  // An assertion, not an expectation: the checks below index up to lines[8].
  ASSERT_GE(lines.size(), 9) << report.toStdString();
  // The range is 16 bytes: 4 x 3 = 12 for the cells, 0x6100 to 0x610B, then the 4 multipliers.
  EXPECT_TRUE(lines[0].startsWith("Fuel Lo            0x6100-0x610F   4 x 3 cells, multipliers 0x610C-0x610F"))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[6].startsWith("Pressure axis      0x6000-0x6003   4 bytes")) << lines[6].toStdString();
  EXPECT_EQ(lines[7], "\"save\" is not defined: nothing writes into the image at Save but the maps' encode");
  EXPECT_EQ(lines[8], "No warnings.");
}

// Stands in for the desktop's program for files: records what it was asked to open.
class FileOpener : public QObject {
  Q_OBJECT
 public Q_SLOTS:
  // Called by name through Qt's meta-object system, so it must stay a slot taking one QUrl;
  // renaming it means changing the string given to setUrlHandler.
  void open(const QUrl& url) { opened << url; }

 public:
  QList<QUrl> opened;
};

TEST_F(ScriptDocksTest, DoubleClickingAProblemOpensItsFileAndCopiesItsPlace) {
  FileOpener opener;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
  QListWidget* list = window->scriptProblems()->list();
  ASSERT_EQ(list->count(), 1);
  // The list's own double-click signal, as a double-click on the item gives it
  // (the window is not shown, so there is no place on screen to click).
  Q_EMIT list->itemDoubleClicked(list->item(0));
  // The handler is registered for the whole process and points at a local object, so it is removed
  // before that object goes away.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(QDir(folder.path()).absoluteFilePath("broken.als"))});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "broken.als:1");
  EXPECT_EQ(window->scriptProblems()->note()->text(),
            "Opened broken.als; broken.als:1 is on the clipboard to find the line with.");
  // A line of no file only copies its place.
  window->scriptProblems()->OpenProblem("(console):1: 'bsae' is read but not declared: it reads as 0");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "(console):1");
  EXPECT_EQ(window->scriptProblems()->note()->text(),
            "(console):1 is on the clipboard; there is no file (console) to open.");
  EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(ScriptDocksTest, TheConsoleSuggestsALineThatWorksAndRefusesUnpairedBrackets) {
  QLineEdit* input = window->scriptConsole()->input();
  // The placeholder holds the example first, then three spaces and further text; only the part
  // before the spaces is typed.
  const QString suggested = input->placeholderText().section(QStringLiteral("   "), 0, 0);
  EXPECT_EQ(suggested, "num x = 5");
  Type(suggested);
  // A declaration shows 0 as its own result, whatever it assigns. That x really holds 5, and lasts
  // from one console line to the next, is shown by x * 2 giving 10.
  EXPECT_EQ(LastOutput(), "num x = 5 = 0");
  Type("x * 2");
  EXPECT_EQ(LastOutput(), "x * 2 = 10");
  // Had this line run in spite of the open bracket, x would be 6; reading it afterwards as 5
  // proves that nothing was executed.
  Type("x = (x + 1");
  EXPECT_EQ(LastOutput(), "(console):1: '(' is never closed (the line was not run)");
  Type("x");
  EXPECT_EQ(LastOutput(), "x = 5");
}

}  // namespace
}  // namespace korvanel::testing

#include "script_docks_test.moc"
