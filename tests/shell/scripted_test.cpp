// The program with scripts behind it: script-made controls on real pages, the
// menu commands on a real image file, and the ways the program ends.
#include <QAction>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

#include "app/main_menu.h"
#include "app/program.h"
#include "rom/rom_image.h"
#include "rom/string_pool.h"
#include "script/script_engine.h"
#include "shell_fixture.h"
#include "table/table_window.h"

namespace korvanel::testing {
namespace {

double CloseImage(Session*, const char* const*) {
  Image().Close();
  return 0;
}

// The demo layout: 16 x 20 maps, a pressure axis and two rpm axes.
constexpr const char* kLayout = R"(
num getmapscl() { return 0x6000; }
num getmapsen() { return 1.75; }
num getlorpm() { return 0x6010; }
num gethirpm() { return 0x6030; }
num lofuelx = 16;
num getlofuelx() { return lofuelx; }
void narrow() { lofuelx = 4; }
num getlofuely() { return 20; }
num gethifuelx() { return 16; }
num gethifuely() { return 20; }
num getlofuel() { return 0x6100; }
num gethifuel() { return 0x6300; }
num getloign() { return 0x6500; }
num gethiign() { return 0x6700; }
)";

constexpr const char* kControls = R"(
num clicks = 0;
num choices = 0;
num closes = 0;
num imports = 0;
void clicked() { clicks = clicks + 1; }
void chosen() { choices = choices + 1; }
void close() { closes = closes + 1; }
void ImportP28() { imports = imports + 1; }
num getclicks() { return clicks; }
num getchoices() { return choices; }
num getcloses() { return closes; }
num getimports() { return imports; }
num button = 0;
num tableButton = 0;
num combo = 0;
num check = 0;
num edit = 0;
void makeControls() {
  button = CreateBtn(10, 10, 120, 28, 4, "clicked", "Press me");
  tableButton = CreateBtn(10, 10, 120, 28, 0, "clicked", "On a table");
  combo = CreateCombo(10, 50, 120, 200, 5, "chosen", "");
  SetItem(combo, "first");
  SetItem(combo, "second");
  SetItem(combo, "third");
  check = CreateCheck(10, 90, 160, 22, 6, "clicked", "Knock sensor");
  edit = CreateEdit(10, 120, 80, 22, 6, "clicked", "");
}
void makeRadios() {
  CreateRadio(10, 10, 100, 22, 6, "clicked", "one");
  CreateRadio(10, 40, 100, 22, 6, "clicked", "two");
  CreateRadio(10, 70, 100, 22, 6, "clicked", "three");
}
void makeMany() {
  num i = 0;
  while (i < 600) { CreateBtn(i, 200, 8, 8, 4, "clicked", "x"); i = i + 1; }
}
void makeHuge() {
  CreateBtn(2147483647, -2147483648, 2147483647, 2147483647, 4, "clicked", "far");
  CreateCombo(-5, -5, -100, 99999999999, 4, "chosen", "");
  CreateStatic(100, 100, 99999, 99999, 4, "", "a label as wide as it likes");
}
void makeCloser() { CreateBtn(10, 10, 120, 28, 4, "closeimage", "Close it"); }
num getitem(num i) { return GetItem(i); }
)";

class ScriptedTest : public ProgramFolderTest {
 protected:
  void Prepare() override {
    Write("autoexec.txt", kLayout);
    Write("controls.als", kControls);
    // A 32 KB image whose maps and axes count upward.
    QByteArray image(32768, '\0');
    for (int i = 0; i < 0x1000; ++i) image[0x6000 + i] = static_cast<char>(20 + i % 200);
    Write("map.bin", image);
    Engine().RegisterNative("closeimage", CloseImage);
  }
  QAction* MenuItem(const QString& text) {
    for (QAction* popup : window->menuBar()->actions())
      for (QAction* item : popup->menu()->actions())
        if (item->text() == text) return item;
    return nullptr;
  }
  template <typename W>
  W* Control(int index) {
    return window->findChild<W*>(QString("control%1").arg(1280 + index));
  }
  static int Count(const char* name) { return static_cast<int>(HostCall(name)); }

};

TEST_F(ScriptedTest, ButtonsOnDialogPagesRunTheirHandlers) {
  HostCall("makeControls");
  ASSERT_EQ(Controls().Count(), 5);
  ClickTab(4);
  auto* button = Control<QPushButton>(0);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "Press me");
  EXPECT_EQ(button->parentWidget()->objectName(), "page130");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(Count("getclicks"), 1);
  // The same handler on a table window never runs.
  ClickTab(0);
  auto* onTable = Control<QPushButton>(1);
  ASSERT_NE(onTable, nullptr);
  EXPECT_EQ(onTable->parentWidget(), Visible(kFuelLo));
  QTest::mouseClick(onTable, Qt::LeftButton);
  EXPECT_EQ(Count("getclicks"), 1);
}

TEST_F(ScriptedTest, DropDownRunsItsHandlerOnAConfirmedChoiceOnly) {
  HostCall("makeControls");
  ClickTab(5);
  auto* combo = Control<QComboBox>(2);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(Controls().GetItem(2), -1);  // nothing chosen yet
  // Opened and left with Escape: no choice.
  combo->showPopup();
  QTest::keyClick(combo->view(), Qt::Key_Escape);
  EXPECT_EQ(Count("getchoices"), 0);
  EXPECT_EQ(Controls().GetItem(2), -1);
  // Opened, moved down twice and confirmed.
  combo->showPopup();
  QTest::keyClick(combo->view(), Qt::Key_Down);
  QTest::keyClick(combo->view(), Qt::Key_Down);
  QTest::keyClick(combo->view(), Qt::Key_Return);
  EXPECT_EQ(Count("getchoices"), 1);
  EXPECT_GE(Controls().GetItem(2), 0);
}

TEST_F(ScriptedTest, CheckBoxesEditsAndRadioGroupsKeepTheirValues) {
  HostCall("makeControls");
  HostCall("makeRadios");
  ClickTab(6);
  EXPECT_EQ(Controls().SetItem(3, "1"), 0);
  EXPECT_EQ(Controls().GetItem(3), 1);
  QTest::mouseClick(Control<QCheckBox>(3), Qt::LeftButton, Qt::NoModifier, QPoint(8, 11));
  EXPECT_EQ(Controls().GetItem(3), 0);
  EXPECT_EQ(Count("getclicks"), 1);
  // An edit box's handler never runs; its number is read back.
  QLineEdit* edit = Control<QLineEdit>(4);
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, "7250 rpm");
  EXPECT_EQ(Controls().GetItem(4), 7250);
  EXPECT_EQ(Count("getclicks"), 1);
  // The radio buttons of the page are one group.
  QTest::mouseClick(Control<QRadioButton>(6), Qt::LeftButton, Qt::NoModifier, QPoint(8, 11));
  EXPECT_EQ(Controls().GetItem(5), 0);
  EXPECT_EQ(Controls().GetItem(6), 1);
  Controls().SetItem(7, "1");
  EXPECT_EQ(Controls().GetItem(6), 0);
  EXPECT_EQ(Controls().GetItem(7), 1);
  Controls().SetItem(7, "0");  // even the checked one can be cleared by a script
  EXPECT_EQ(Controls().GetItem(7), 0);
}

TEST_F(ScriptedTest, SixHundredControlsStopAtTheRegistrysEnd) {
  HostCall("makeMany");
  EXPECT_EQ(Controls().Count(), ControlRegistry::kCapacity);
  EXPECT_EQ(desktop.messages.size(), 600u - ControlRegistry::kCapacity);
  for (const std::string& message : desktop.messages) EXPECT_EQ(message, "Failed to create window");
  ClickTab(4);
  (void)window->grab();
  // The 65th control works but its handler never runs.
  QTest::mouseClick(Control<QPushButton>(64), Qt::LeftButton);
  EXPECT_EQ(Count("getclicks"), 0);
  QTest::mouseClick(Control<QPushButton>(63), Qt::LeftButton);
  EXPECT_EQ(Count("getclicks"), 1);
}

TEST_F(ScriptedTest, ControlsOfAnySizeAreKeptToWindowCoordinates) {
  HostCall("makeHuge");
  ASSERT_EQ(Controls().Count(), 3);
  ClickTab(4);
  (void)window->grab();
  for (int i = 0; i < 3; ++i) {
    QWidget* control = window->findChild<QWidget*>(QString("control%1").arg(1280 + i));
    ASSERT_NE(control, nullptr);
    const QRect place = control->geometry();
    EXPECT_GE(place.left(), -32767);
    EXPECT_LE(place.left(), 32767);
    EXPECT_LE(place.width(), 32767);
    EXPECT_GE(place.width(), 0);
  }
}

TEST_F(ScriptedTest, AHandlerThatClosesTheImageRemovesItsOwnButton) {
  HostCall("makeCloser");
  ClickTab(4);
  QPointer<QPushButton> button = Control<QPushButton>(0);
  ASSERT_FALSE(button.isNull());
  QTest::mouseClick(button.data(), Qt::LeftButton);
  EXPECT_EQ(Controls().Count(), 0);
  EXPECT_EQ(Count("getcloses"), 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(button.isNull());
  // Controls made afterwards start again at index 0 and id 1280.
  HostCall("makeCloser");
  EXPECT_NE(Control<QPushButton>(0), nullptr);
}

TEST_F(ScriptedTest, OpenAndCloseFromTheMenu) {
  desktop.fileAnswers.push_back(folder.filePath("map.bin"));
  MenuItem("&Open")->trigger();
  ASSERT_TRUE(Image().IsOpen());
  EXPECT_EQ(Table(kFuelLo).columns, 16);
  EXPECT_EQ(Table(kFuelLo).rows, 20);
  QImage image = Grab(kFuelLo);
  // A populated grid: the first data cell is coloured by its value, not the header grey.
  EXPECT_NE(image.pixelColor(CellPoint(0, 0)), image.pixelColor(QPoint(2, 2)));
  // Import commands call their script functions; an undefined one does nothing.
  MenuItem("Import P28")->trigger();
  MenuItem("Import P30")->trigger();
  EXPECT_EQ(Count("getimports"), 1);
  MenuItem("&Close")->trigger();
  EXPECT_EQ(Count("getcloses"), 1);
  // With no image there is nothing to import into.
  EXPECT_FALSE(MenuItem("Import P28")->isEnabled());
}

TEST_F(ScriptedTest, ExitClosesTheImageBeforeTheWindowGoes) {
  int closesWhenDestroyed = -1;
  QObject::connect(window.data(), &QObject::destroyed,
                   [&] { closesWhenDestroyed = Count("getcloses"); });
  MenuItem("E&xit")->trigger();
  EXPECT_EQ(Count("getcloses"), 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(closesWhenDestroyed, 1);
}

TEST_F(ScriptedTest, CloseBoxLeavesTheImagesCloseToTheEnd) {
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(Count("getcloses"), 0);
  EndProgram();
  EXPECT_EQ(Count("getcloses"), 1);
}

TEST_F(ScriptedTest, ScrollBarMovesTheGridByTheTablesSteps) {
  TableWidget* widget = Visible(kFuelLo);
  window->resize(560, 500);
  QCoreApplication::processEvents();
  QScrollBar* bar = widget->scrollBar();
  // 16 columns and the label column are 1,020 pixels: wider than the window.
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(Table(kFuelLo).clientHeight, widget->height() - bar->height());
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Table(kFuelLo).scrollX, -1);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(Table(kFuelLo).scrollX, -3);
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(Table(kFuelLo).scrollX, -2);
  bar->setSliderPosition(120);  // dragging the thumb
  EXPECT_EQ(Table(kFuelLo).scrollX, -120);
  EXPECT_EQ(bar->sliderPosition(), 120);
  // Columns 0 and 1 are under the row labels, which stay; column 2 follows them.
  desktop.fileAnswers.clear();
  FillTables(16, 20);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(63, 41));
  EXPECT_TRUE(Table(kFuelLo).IsSelected(2, 0));
  // A window wide enough for all columns needs no bar and scrolls back.
  window->resize(1200, 500);
  QCoreApplication::processEvents();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(Table(kFuelLo).scrollX, 0);
}

TEST_F(ScriptedTest, WhenTheBarGoesTheGridScrollsBackWithIt) {
  TableWidget* widget = Visible(kFuelLo);
  window->resize(560, 500);
  QCoreApplication::processEvents();
  QScrollBar* bar = widget->scrollBar();
  ASSERT_TRUE(bar->isVisible());
  // A window exactly as wide as the 1,020 pixels of the grid, and one too low
  // for a bar: neither shows a bar, so neither may keep the grid scrolled.
  for (QSize size : {QSize(1020, 300), QSize(300, bar->sizeHint().height())}) {
    widget->resize(560, 300);
    bar->setSliderPosition(120);
    ASSERT_EQ(Table(kFuelLo).scrollX, -120);
    widget->resize(size);
    EXPECT_FALSE(bar->isVisibleTo(widget)) << size.width();
    EXPECT_EQ(Table(kFuelLo).scrollX, 0) << size.width();
    // When the bar comes back it starts where the grid is.
    widget->resize(560, 300);
    EXPECT_EQ(bar->sliderPosition(), -Table(kFuelLo).scrollX);
  }
}

TEST_F(ScriptedTest, OpeningInAWindowThatKeepsItsSizeStillResizesTheTables) {
  window->setFixedSize(560, 500);
  QCoreApplication::processEvents();
  QScrollBar* bar = Visible(kFuelLo)->scrollBar();
  ASSERT_TRUE(bar->isVisible());  // 16 columns are wider than the window
  HostCall("narrow");             // the next image has 4 columns
  desktop.fileAnswers.push_back(folder.filePath("map.bin"));
  window->RunMenuCommand(kOpenCommand);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->size(), QSize(560, 500));
  EXPECT_FALSE(bar->isVisible());
}

// Sends a wheel turn of `delta` (120 a notch) at `at`.
void Wheel(QWidget* widget, QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
  QWheelEvent event(QPointF(at), widget->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                    Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

TEST_F(ScriptedTest, AShortWindowScrollsBothWaysWithTheHeadersInView) {
  desktop.fileAnswers.push_back(folder.filePath("map.bin"));
  window->RunMenuCommand(kOpenCommand);
  TableWidget* widget = Visible(kFuelLo);
  window->resize(560, 340);
  QCoreApplication::processEvents();
  // 20 rows under the two label rows are 440 pixels: taller than the window.
  QScrollBar* down = widget->verticalScrollBar();
  QScrollBar* across = widget->scrollBar();
  ASSERT_TRUE(down->isVisible());
  ASSERT_TRUE(across->isVisible());
  const HexTable& fuel = Table(kFuelLo);
  EXPECT_EQ(fuel.clientWidth, widget->width() - down->width());
  EXPECT_EQ(down->maximum(), 440 - fuel.clientHeight);
  const QImage before = Grab(kFuelLo);

  down->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(fuel.scrollY, -20);
  down->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(fuel.scrollY, -down->maximum());
  down->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(fuel.scrollY, 0);
  // The wheel: a notch towards the user is three rows down; with Shift one
  // column across.
  Wheel(widget, CellPoint(1, 1), -120, Qt::NoModifier);
  EXPECT_EQ(fuel.scrollY, -60);
  EXPECT_EQ(down->sliderPosition(), 60);
  Wheel(widget, CellPoint(1, 1), -120, Qt::ShiftModifier);
  EXPECT_EQ(fuel.scrollX, -60);
  EXPECT_EQ(across->sliderPosition(), 60);
  Wheel(widget, CellPoint(1, 1), 240, Qt::NoModifier);
  EXPECT_EQ(fuel.scrollY, 0) << "never above the first row";

  // Scrolled both ways, the label rows and the rpm column are where they were:
  // the corner, a column label's row and a row label's column look the same.
  Wheel(widget, CellPoint(1, 1), -120, Qt::NoModifier);
  const QImage after = Grab(kFuelLo);
  for (QPoint p : {QPoint(2, 2), QPoint(30, 10), QPoint(2, 50), QPoint(2, 200), QPoint(300, 2)})
    EXPECT_EQ(after.pixelColor(p), before.pixelColor(p)) << p.x() << "," << p.y();
  // Cell (1, 3) now stands where cell (0, 0) stood, and a click there selects it.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, CellPoint(0, 0));
  EXPECT_TRUE(fuel.IsSelected(1, 3));
  // The status bar follows the scrolled grid.
  QTest::mouseMove(widget, CellPoint(0, 1));
  QTest::mouseMove(widget, CellPoint(0, 0));
  QCoreApplication::processEvents();
  // Cell (1, 3) of the 16-column map at 0x6100, and column 1's multiplier
  // after the 20 rows.
  EXPECT_TRUE(window->statusCell()->text().endsWith("; byte 0x6131, multiplier 0x6241"))
      << window->statusCell()->text().toStdString();
  // A window tall enough for every row needs no vertical bar and scrolls back.
  window->resize(560, 900);
  QCoreApplication::processEvents();
  EXPECT_FALSE(down->isVisible());
  EXPECT_EQ(fuel.scrollY, 0);
}

}  // namespace
}  // namespace korvanel::testing
