// The Qt application of the shell tests and the main-window fixture.
#include "shell_fixture.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "app/document.h"
#include "app/recent_files.h"
#include "app/page_callbacks.h"
#include "app/program.h"
#include "rom/string_pool.h"
#include "script/script_engine.h"
#include "rom/rom_image.h"
#include "rom/session.h"
#include "shell/gui_font.h"
#include "shell/shell_application.h"
#include "table/table_window.h"

namespace korvanel::testing {

namespace {

// One application object for the whole test program, made before any widget.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // QApplication holds on to argc by reference and to the argv array, so all three must outlive
    // SetUp; statics do.
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    application = new ShellApplication(argc, argv);
    CreateGuiFont();
    // The recent files go to a settings file of the tests' own, never the user's.
    settingsFolder = new QTemporaryDir;
    // This affects only QSettings objects created afterwards, so it must run before any test opens
    // one.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder->path());
  }
  void TearDown() override {
    // The application goes first, while the folder still exists; deleting the QTemporaryDir
    // removes it from disk.
    delete application;
    application = nullptr;
    delete settingsFolder;
  }
  ShellApplication* application = nullptr;
  QTemporaryDir* settingsFolder = nullptr;
};

// Registration happens during static initialisation, before main runs the tests. GoogleTest owns
// the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

double StoredValue(Session*, int32_t, int32_t, int32_t, int32_t, float raw) { return raw; }

}  // namespace

// The text lives in one static buffer, so the next call overwrites it. Row -1 gives the axis
// title; row 3 gives "2200".
const char* TestRowLabel(Session*, int32_t row, AxisLabel&) {
  static char text[16];
  if (row < 0) return "RPM";
  std::snprintf(text, sizeof text, "%d", 1000 + 400 * row);
  return text;
}

const char* TestColumnLabel(Session*, int32_t column, AxisLabel& out) {
  static char text[16];
  // Set before the title check, so it is written for column -1 too. Column 5 gives "100" with psi
  // true.
  out.psi = column >= 4;
  if (column < 0) return "kPa";
  std::snprintf(text, sizeof text, "%d", 20 * column);
  return text;
}

void ShellTest::SetUp() {
  InstallDesktop(&desktop);
  TheDocument().Closed();
  // Every test starts with no recent files.
  desktop.WriteSetting(RecentFiles::kSettingKey, "");
  ResetShell();
  Controls().DestroyAll();
  TableWindows().Reset();
  ResetSession();
  window = new MainWindow(desktop);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
}

// A test may already have destroyed the window; the QPointer is then null and the delete does
// nothing.
void ShellTest::TearDown() {
  Controls().DestroyAll();
  TheDocument().Closed();
  delete window.data();
  // No event loop runs here, so objects left to deleteLater are destroyed by hand before the next
  // test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ResetShell();
  TableWindows().Reset();
  ResetSession();
  InstallDesktop(nullptr);
}

void ShellTest::FillTables(int columns, int rows) {
  for (int n = 0; n < kTableCount; ++n) {
    HexTable& table = Table(static_cast<TableNumber>(n));
    TableCodec codec;
    codec.AddToCell = PlainAdd;
    codec.MultiplyCell = PlainMultiply;
    codec.DecodeCell = StoredValue;
    codec.RowLabel = TestRowLabel;
    codec.ColumnLabel = TestColumnLabel;
    table.SetCodec(codec);
    table.SetSource(0, columns, rows);
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r) table.SetValue(c, r, static_cast<float>(10 * c + r));
  }
  // Marks an image as held without reading one; the cells come from the loop above, so cell (3, 4)
  // is 34.
  Image().held = true;
  TheDocument().Opened(true, kImageSize);
  window->RefreshState();
}

QImage ShellTest::Grab(TableNumber n) {
  return Visible(n)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void ShellTest::ClickTab(int index) {
  QTabBar* tabs = window->mainTabBar()->tabs();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
}

void ProgramFolderTest::SetUp() {
  ASSERT_TRUE(folder.isValid());
  previous = QDir::currentPath();
  // Set before StartProgram, so relative file names resolve inside the temporary folder.
  QDir::setCurrent(folder.path());
  Engine().Reset();
  Strings().Reset();
  // Runs after the resets, which would otherwise discard natives it registers, and before
  // StartProgram, which needs its files.
  Prepare();
  StartProgram();
  ShellTest::SetUp();
}

void ProgramFolderTest::TearDown() {
  ShellTest::TearDown();
  // Closing the image can call the script's close function, so the engine is emptied only
  // afterwards.
  Image().Close();
  Engine().Reset();
  QDir::setCurrent(previous);
}

void ProgramFolderTest::Write(const char* name, const QByteArray& bytes) {
  QFile file(folder.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file that cannot be opened reads as empty, just like one with no bytes.
QByteArray ProgramFolderTest::Read(const char* name) const {
  QFile file(folder.filePath(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace korvanel::testing
