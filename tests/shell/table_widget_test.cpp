// The table windows driven through real mouse events, and what they paint.
#include <QScrollBar>
#include <QWheelEvent>

#include "app/adjust_toolbar.h"
#include "shell/cell_pictures.h"
#include "shell_fixture.h"
#include "table/surface_view.h"
#include "table/table_paint.h"
#include "table/table_window.h"

namespace korvanel::testing {
namespace {

class TableWidgetTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    FillTables(8, 10);
  }
  QWidget* FuelLo() { return Visible(kFuelLo); }
  void Press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(FuelLo(), Qt::LeftButton, modifiers, at);
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(FuelLo(), Qt::LeftButton, modifiers, from);
    QTest::mouseMove(FuelLo(), to);
    QTest::mouseRelease(FuelLo(), Qt::LeftButton, modifiers, to);
  }
  // The selected cells of Fuel Lo, as "c,r" texts in row order.
  QStringList Selected() {
    QStringList cells;
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 8; ++c)
        if (Table(kFuelLo).IsSelected(c, r)) cells << QString("%1,%2").arg(c).arg(r);
    return cells;
  }
  static QColor Pixel(const QImage& image, QPoint at) { return image.pixelColor(at); }
  // Inside a data cell, clear of the cursor's frame and of the text.
  static QPoint FillPoint(int column, int row) {
    return QPoint(60 + 60 * column + 5, 40 + 20 * row + 10);
  }
};

TEST_F(TableWidgetTest, ClicksAndDragsSelectCells) {
  QTest::mouseClick(FuelLo(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 3));
  EXPECT_EQ(Selected(), QStringList({"2,3"}));
  QTest::mouseClick(FuelLo(), Qt::LeftButton, Qt::NoModifier, CellPoint(4, 1));
  EXPECT_EQ(Selected(), QStringList({"4,1"}));
  // A drag selects exactly its rectangle.
  Drag(CellPoint(1, 1), CellPoint(2, 2));
  EXPECT_EQ(Selected(), QStringList({"1,1", "2,1", "1,2", "2,2"}));
  // A Ctrl-drag inverts its rectangle and keeps the rest.
  Drag(CellPoint(2, 2), CellPoint(3, 3), Qt::ControlModifier);
  EXPECT_EQ(Selected(), QStringList({"1,1", "2,1", "1,2", "3,2", "2,3", "3,3"}));
  // A Ctrl-click on a selected cell deselects it, and with it everything else.
  QTest::mouseClick(FuelLo(), Qt::LeftButton, Qt::ControlModifier, CellPoint(1, 1));
  EXPECT_EQ(Selected(), QStringList());
}

TEST_F(TableWidgetTest, SelectedCellsPaintLightBlueTheCursorIsFramedAndOthersGoByValue) {
  QTest::mouseClick(FuelLo(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 3));
  QImage image = Grab(kFuelLo);
  const QColor selected(153, 204, 255);
  // The clicked cell is the cursor: framed in black and white over the selection.
  const QPoint corner(60 + 60 * 2, 40 + 20 * 3);
  EXPECT_EQ(Pixel(image, corner), QColor(0, 0, 0));
  EXPECT_EQ(Pixel(image, corner + QPoint(1, 10)), QColor(0, 0, 0));
  EXPECT_EQ(Pixel(image, corner + QPoint(2, 10)), QColor(255, 255, 255));
  EXPECT_EQ(Pixel(image, FillPoint(2, 3)), selected);
  const QColor ramp(RedOf(RampColour(Table(kFuelLo), 13.0f)),
                    GreenOf(RampColour(Table(kFuelLo), 13.0f)),
                    BlueOf(RampColour(Table(kFuelLo), 13.0f)));
  EXPECT_EQ(Pixel(image, FillPoint(1, 3)), ramp);
  // While a drag is under way the cells inside it show inverted.
  Press(CellPoint(2, 3));
  QTest::mouseMove(FuelLo(), CellPoint(3, 3));
  image = Grab(kFuelLo);
  EXPECT_EQ(Pixel(image, FillPoint(3, 3)), selected);
  QTest::mouseRelease(FuelLo(), Qt::LeftButton, Qt::NoModifier, CellPoint(3, 3));
}

TEST_F(TableWidgetTest, GraphViewTakesNoMouseAndPaintsCurves) {
  QTabBar* views = window->toolbar()->viewTabs();
  QTest::mouseClick(views, Qt::LeftButton, Qt::NoModifier, views->tabRect(1).center());
  QTest::mouseClick(FuelLo(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 3));
  EXPECT_EQ(Selected(), QStringList());
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 10; ++r) Table(kFuelLo).SetValue(c, r, 100.0f * c + 40.0f * r);
  QImage image = Grab(kFuelLo);
  // No cell of the grid is painted any more where the first data cell was.
  EXPECT_NE(Pixel(image, FillPoint(0, 0)), QColor(153, 204, 255));
  int curvePixels = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QColor c = image.pixelColor(x, y);
      if (c.blue() > c.green() + 60 || c.red() > c.green() + 60) ++curvePixels;
    }
  EXPECT_GT(curvePixels, 100);
}

// A window's repaint keeps its cells as pictures, and a changed value gets a
// picture of its own.
TEST_F(TableWidgetTest, RepaintsKeepGridCellsAsPictures) {
  CellPictures& cells = SharedCellPictures();
  cells.Clear();
  FuelLo()->repaint();
  int kept = cells.Count();
  EXPECT_GE(kept, 8 * 10) << "the data cells were not drawn from pictures";
  FuelLo()->repaint();
  EXPECT_EQ(cells.Count(), kept) << "an unchanged cell was drawn into a new picture";
  Table(kFuelLo).SetValue(3, 4, 1234.5f);
  FuelLo()->repaint();
  EXPECT_EQ(cells.Count(), kept + 1);
}

TEST_F(TableWidgetTest, AnyWindowSizePaintsSafely) {
  for (QSize size : {QSize(0, 0), QSize(1, 1), QSize(59, 19), QSize(2000, 3)}) {
    for (int view : {0, 1, 2}) {
      QTabBar* views = window->toolbar()->viewTabs();
      views->setCurrentIndex(view);
      FuelLo()->resize(size);
      FuelLo()->repaint();
      (void)FuelLo()->grab();
      EXPECT_EQ(Table(kFuelLo).clientWidth, size.width());
    }
  }
  // Mouse over a window of no size at all.
  FuelLo()->resize(0, 0);
  window->toolbar()->viewTabs()->setCurrentIndex(0);
  Drag(QPoint(0, 0), QPoint(-50, 900));
  EXPECT_EQ(Selected(), QStringList());
}

// The 3D view: the widget hands the mouse, the wheel and double clicks to the
// table's input, and the keys reach it through the page.
class SurfaceWidgetTest : public TableWidgetTest {
 protected:
  void SetUp() override {
    TableWidgetTest::SetUp();
    QTabBar* views = window->toolbar()->viewTabs();
    QTest::mouseClick(views, Qt::LeftButton, Qt::NoModifier, views->tabRect(2).center());
    ASSERT_EQ(Table(kFuelLo).viewMode, k3DView);
  }
  QPoint PointOf(int column, int row) {
    HexTable& table = Table(kFuelLo);
    SurfaceProjection p;
    p.Setup(table, table.surface, table.clientWidth, table.clientHeight);
    return QPoint(qRound(p.Vertex(column, row).x), qRound(p.Vertex(column, row).y));
  }
  void Wheel(int delta) {
    QPointF at(FuelLo()->width() / 2.0, FuelLo()->height() / 2.0);
    QWheelEvent event(at, FuelLo()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(FuelLo(), &event);
  }
};

TEST_F(SurfaceWidgetTest, DragsTurnWheelsZoomAndDoubleClicksReset) {
  QImage before = Grab(kFuelLo);
  Drag(QPoint(300, 200), QPoint(340, 180));
  EXPECT_FLOAT_EQ(Table(kFuelLo).surface.yaw, kDefaultYaw + 20);
  EXPECT_FLOAT_EQ(Table(kFuelLo).surface.pitch, kDefaultPitch - 10);
  EXPECT_EQ(Selected(), QStringList()) << "a turn selects nothing";
  EXPECT_NE(Grab(kFuelLo), before) << "the window shows the turn";
  Wheel(120);
  EXPECT_FLOAT_EQ(Table(kFuelLo).surface.zoom, kZoomPerNotch);
  QTest::mouseDClick(FuelLo(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_FLOAT_EQ(Table(kFuelLo).surface.yaw, kDefaultYaw);
  EXPECT_FLOAT_EQ(Table(kFuelLo).surface.zoom, 1);
  EXPECT_EQ(Grab(kFuelLo), before);
}

TEST_F(SurfaceWidgetTest, ClicksPickCellsAndKeysChangeThem) {
  QTest::mouseClick(FuelLo(), Qt::LeftButton, Qt::NoModifier, PointOf(3, 4));
  EXPECT_EQ(Selected(), QStringList({"3,4"}));
  QTest::mouseClick(FuelLo(), Qt::LeftButton, Qt::ControlModifier, PointOf(5, 1));
  EXPECT_EQ(Selected(), QStringList({"5,1", "3,4"}));
  QImage before = Grab(kFuelLo);
  QTest::keyClick(window.data(), Qt::Key_PageUp);
  EXPECT_FLOAT_EQ(Table(kFuelLo).GetValue(3, 4), 39.0f);
  EXPECT_NE(Grab(kFuelLo), before) << "the surface follows the change";
  // Home puts a turned view back.
  Drag(QPoint(300, 200), QPoint(360, 260));
  EXPECT_NE(Table(kFuelLo).surface.yaw, kDefaultYaw);
  QTest::keyClick(window.data(), Qt::Key_Home);
  EXPECT_FLOAT_EQ(Table(kFuelLo).surface.yaw, kDefaultYaw);
  EXPECT_FLOAT_EQ(Table(kFuelLo).surface.pitch, kDefaultPitch);
}

}  // namespace
}  // namespace korvanel::testing
