// A thousand cycles of the demo through the Qt shell on the offscreen platform:
// memory, live Qt objects and open files stay where they were after the warm-up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QDir>
#include <QTimer>
#include <atomic>
#include <deque>

#include "app/adjust_toolbar.h"
#include "app/main_menu.h"
#include "app/program.h"
#include "rom/rom_image.h"
#include "shell/adjust_toolbar_widget.h"
#include "shell/gui_font.h"
#include "shell/main_tab_bar.h"
#include "shell/main_window.h"
#include "shell/qt_desktop.h"
#include "shell/shell_application.h"
#include "soak_cycle.h"

// Qt's hooks for tools that follow objects: slot 3 is called with every
// QObject made, slot 4 with every QObject destroyed.
extern quintptr qtHookData[];

namespace korvanel::soak {
namespace {

constexpr int kCycles = 1000;
constexpr int kWarmUpCycles = 50;
constexpr long kAllowedPeakGrowthKb = 1024;
constexpr int kAddQObjectHook = 3, kRemoveQObjectHook = 4;
constexpr long kBackgroundObjects = 32;
constexpr int kBackgroundFiles = 8;

std::atomic<long> liveObjects{0};
void ObjectMade(QObject*) { ++liveObjects; }
void ObjectGone(QObject*) { --liveObjects; }

// File dialogs answer from queues; message boxes are answered at once, a
// question about unsaved changes with "Discard".
class SoakDesktop : public QtDesktop {
 public:
  std::deque<QString> fileAnswers;

 protected:
  QString RunFileDialog(bool, const QString&) override {
    if (fileAnswers.empty()) return QString();
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
  // File > Open Layout Folder... chooses the folder the soak runs in: the
  // scripts are loaded again from it.
  QString RunFolderDialog(const QString&) override { return QDir::currentPath(); }
  QMessageBox::StandardButton RunBox(QMessageBox& box) override {
    return box.standardButtons() & QMessageBox::Discard ? QMessageBox::Discard : QMessageBox::Ok;
  }
};

class ShellSoakTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "shell_soak_tests";
    static char* argv[] = {name, nullptr};
    application = new ShellApplication(argc, argv);
    CreateGuiFont();
    settings = new QTemporaryDir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings->path());
  }
  static void TearDownTestSuite() {
    delete application;
    delete settings;
  }

  // One cycle: Open; a tab switch and a repaint; a key, an Apply of the
  // Addition box, a click of a check box on "Misc" (its handler writes the
  // image); the other menu commands; the graph view and back; Save As; Close.
  bool Cycle(MainWindow& window, int number) {
    bool ok = true;
    desktop.fileAnswers.push_back("demo.bin");
    window.RunMenuCommand(kOpenCommand);
    ok = ok && Image().IsOpen();

    QTabBar* tabs = window.mainTabBar()->tabs();
    tabs->setCurrentIndex(number % 4);
    window.repaint();
    SelectSomeCells(number);
    bool up = number % 2 == 0;
    QTest::keyClick(&window, up ? Qt::Key_Plus : Qt::Key_Minus, Qt::KeypadModifier);
    window.toolbar()->additionBox()->setText(up ? "0.5" : "-0.5");
    window.toolbar()->button(kAdditionApply)->click();

    tabs->setCurrentIndex(kMiscPage);
    QCheckBox* check = window.findChild<QCheckBox*>();
    ok = ok && check != nullptr;
    if (check) check->click();

    RunOtherMenuCommands(
        [](int command, void* context) {
          auto* self = static_cast<ShellSoakTest*>(context);
          self->desktop.fileAnswers.assign({"demo.bin"});
          self->current->RunMenuCommand(command);
          self->desktop.fileAnswers.clear();
        },
        this);
    QTabBar* views = window.toolbar()->viewTabs();
    views->setCurrentIndex(1);
    window.repaint();
    views->setCurrentIndex(0);

    desktop.fileAnswers.assign({"copy.bin"});
    window.RunMenuCommand(kSaveAsCommand);
    ok = ok && desktop.fileAnswers.empty();
    window.RunMenuCommand(kCloseCommand);
    ok = ok && !Image().IsOpen();
    desktop.fileAnswers.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return ok;
  }

  // The "Misc" page among the main tabs: the four tables, Boost, Rev Limits, Misc.
  static constexpr int kMiscPage = 6;
  static inline ShellApplication* application = nullptr;
  static inline QTemporaryDir* settings = nullptr;
  SoakDesktop desktop;
  MainWindow* current = nullptr;
};

TEST_F(ShellSoakTest, MemoryObjectsAndFilesStayFlatOverManyCycles) {
  qtHookData[kAddQObjectHook] = reinterpret_cast<quintptr>(&ObjectMade);
  qtHookData[kRemoveQObjectHook] = reinterpret_cast<quintptr>(&ObjectGone);
  // A dialog that a command of the future opens is closed, as a user would.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  closer.start(200);

  DemoFolder folder;
  InstallDesktop(&desktop);
  StartProgram();
  auto* window = new MainWindow(desktop);
  current = window;
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

  int failed = 0;
  for (int i = 0; i < kWarmUpCycles; ++i) failed += !Cycle(*window, i);
  Gauges start = Measure();
  long startObjects = liveObjects;
  for (int i = kWarmUpCycles; i < kCycles; ++i) failed += !Cycle(*window, i);
  Gauges end = Measure();
  long endObjects = liveObjects;

  EXPECT_EQ(failed, 0) << "cycles whose steps did not all do their work";
  // Qt starts and ends helper threads of its own now and then (each with an
  // event object and a descriptor), so the counts may differ by a few; a leak
  // of one object or file a cycle would leave hundreds.
  EXPECT_LE(endObjects, startObjects + kBackgroundObjects) << "Qt objects made and not destroyed";
  EXPECT_LE(end.openFiles, start.openFiles + kBackgroundFiles);
  if (kMemoryIsMeasurable) {
    EXPECT_LT(end.peakResidentKb - start.peakResidentKb, kAllowedPeakGrowthKb)
        << "peak resident set after the warm-up: " << start.peakResidentKb << " KB, at the end "
        << end.peakResidentKb << " KB; heap in use " << start.heapBytes << " and "
        << end.heapBytes << " bytes";
  }

  EndProgram();
  delete window;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  InstallDesktop(nullptr);
  qtHookData[kAddQObjectHook] = 0;
  qtHookData[kRemoveQObjectHook] = 0;
}

// The object count sees what it should: a widget made shows, and its
// deletion takes it away again.
TEST_F(ShellSoakTest, ObjectCountSeesMadeAndDeletedObjects) {
  qtHookData[kAddQObjectHook] = reinterpret_cast<quintptr>(&ObjectMade);
  qtHookData[kRemoveQObjectHook] = reinterpret_cast<quintptr>(&ObjectGone);
  long before = liveObjects;
  auto* widget = new QWidget;
  new QPushButton(widget);
  EXPECT_EQ(liveObjects, before + 2);
  delete widget;
  EXPECT_EQ(liveObjects, before);
  qtHookData[kAddQObjectHook] = 0;
  qtHookData[kRemoveQObjectHook] = 0;
}

}  // namespace
}  // namespace korvanel::soak
