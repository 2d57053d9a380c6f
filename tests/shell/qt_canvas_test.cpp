// The canvas over QPainter: what each drawing operation puts on the pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "shell/dialog_units.h"
#include "shell/gui_font.h"
#include "shell/qt_canvas.h"
#include "shell_fixture.h"

namespace korvanel::testing {
namespace {

class QtCanvasTest : public ::testing::Test {
 protected:
  QtCanvasTest() : image(200, 120, QImage::Format_RGB32) { image.fill(Qt::white); }
  template <typename F>
  void Draw(F draw) {
    QPainter painter(&image);
    QtCanvas canvas(painter);
    draw(canvas);
  }
  QColor At(int x, int y) const { return image.pixelColor(x, y); }
  static QColor Of(ColourValue c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
  QImage image;
};

TEST_F(QtCanvasTest, FillsCoverTheirRectangleOnly) {
  Draw([](Canvas& c) { c.FillRect(Rect{10, 10, 70, 30}, MakeColour(0, 0, 192)); });
  EXPECT_EQ(At(10, 10), QColor(0, 0, 192));
  EXPECT_EQ(At(69, 29), QColor(0, 0, 192));
  EXPECT_EQ(At(70, 29), QColor(Qt::white));  // right and bottom are excluded
  EXPECT_EQ(At(69, 30), QColor(Qt::white));
  EXPECT_EQ(At(9, 10), QColor(Qt::white));
}

TEST_F(QtCanvasTest, RaisedEdgesAreLightAboveAndDarkBelow) {
  Draw([](Canvas& c) {
    c.RaisedEdgeRightBottom(Rect{10, 10, 70, 30});
    c.RaisedEdge(Rect{100, 10, 160, 30});
  });
  // Right and bottom only: the dark line on the last column and row.
  EXPECT_EQ(At(69, 20), Of(QtCanvas::kEdgeDarkShadow));
  EXPECT_EQ(At(40, 29), Of(QtCanvas::kEdgeDarkShadow));
  EXPECT_EQ(At(10, 20), QColor(Qt::white));
  EXPECT_EQ(At(40, 10), QColor(Qt::white));
  // All four sides, two lines deep.
  EXPECT_EQ(At(100, 20), Of(QtCanvas::kEdgeLight));
  EXPECT_EQ(At(130, 10), Of(QtCanvas::kEdgeLight));
  EXPECT_EQ(At(101, 20), Of(QtCanvas::kEdgeHighlight));
  EXPECT_EQ(At(159, 20), Of(QtCanvas::kEdgeDarkShadow));
  EXPECT_EQ(At(130, 29), Of(QtCanvas::kEdgeDarkShadow));
  EXPECT_EQ(At(158, 20), Of(QtCanvas::kEdgeShadow));
  EXPECT_EQ(At(130, 28), Of(QtCanvas::kEdgeShadow));
  EXPECT_EQ(At(130, 20), QColor(Qt::white));  // the inside is left alone
}

TEST_F(QtCanvasTest, RectanglesAreOutlinedInBlackAndFilled) {
  Draw([](Canvas& c) { c.Rectangle(Rect{20, 20, 24, 24}, MakeColour(255, 0, 0)); });
  for (QPoint p : {QPoint(20, 20), QPoint(23, 20), QPoint(20, 23), QPoint(23, 23)})
    EXPECT_EQ(At(p.x(), p.y()), QColor(Qt::black)) << p.x() << "," << p.y();
  EXPECT_EQ(At(21, 21), QColor(255, 0, 0));
  EXPECT_EQ(At(24, 24), QColor(Qt::white));
}

TEST_F(QtCanvasTest, LongPolylinesHaveNoGaps) {
  // 95 points two pixels apart go out in more than one piece; a missing
  // joint would leave the pixel between two points blank.
  Point points[95];
  for (int i = 0; i < 95; ++i) points[i] = Point{2 * i + 5, 60};
  Draw([&](Canvas& c) { c.Polyline(points, 95, MakeColour(200, 0, 0)); });
  for (int x = 5; x < 2 * 94 + 5; ++x) ASSERT_EQ(At(x, 60), QColor(200, 0, 0)) << x;
}

TEST_F(QtCanvasTest, TextIsBlackInsideItsLine) {
  Draw([](Canvas& c) { c.Text(10, 50, "1000.00"); });
  int black = 0, outside = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y).lightness() > 128) continue;
      if (y >= 50 && y < 50 + 16 && x >= 10 && x < 10 + 7 * 9) ++black;
      else ++outside;
    }
  EXPECT_GT(black, 30);
  EXPECT_EQ(outside, 0);
  // Seven characters take about seven GUI-font widths of 6 pixels.
  int rightmost = 0;
  for (int y = 50; y < 66; ++y)
    for (int x = 10; x < 200; ++x)
      if (image.pixelColor(x, y).lightness() <= 128) rightmost = qMax(rightmost, x);
  EXPECT_NEAR(rightmost - 10, 7 * 6, 10);
}

TEST(DialogUnitsTest, FollowTheFontsBaseUnits) {
  DialogUnits units(PageDialogFont());
  EXPECT_GT(units.baseX, 2);
  EXPECT_GT(units.baseY, units.baseX);
  EXPECT_EQ(units.X(4), units.baseX);
  EXPECT_EQ(units.Y(8), units.baseY);
  EXPECT_EQ(units.Rect(4, 8, 8, 16), QRect(units.baseX, units.baseY, 2 * units.baseX, 2 * units.baseY));
  EXPECT_EQ(units.X(0), 0);
}

TEST(GuiFontTest, IsSixteenPixelsHighAndAboutSixWide) {
  QFontMetrics metrics(GuiFont());
  EXPECT_LE(metrics.height(), 16);
  EXPECT_GE(metrics.height(), 13);
  EXPECT_NEAR(metrics.averageCharWidth(), 6, 1);
}

}  // namespace
}  // namespace korvanel::testing
