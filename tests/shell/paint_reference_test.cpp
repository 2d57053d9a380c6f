// Grid and graph pictures through the QPainter canvas, compared pixel for pixel
// with renderings kept beside this file: a faster paint must draw the same picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/cell_pictures.h"
#include "shell/gui_font.h"
#include "shell/qt_canvas.h"
#include "table/table_paint.h"

namespace korvanel::testing {
namespace {

// Rows from 600 rpm in steps of 250 under an "RPM" header; the first sixteen
// columns in vacuum, the rest in psi.
const char* SpeedRow(Session*, int32_t row, AxisLabel&) {
  static char text[16];
  if (row < 0) return "RPM";
  std::snprintf(text, sizeof text, "%d", 600 + 250 * row);
  return text;
}
const char* PressureColumn(Session*, int32_t column, AxisLabel& out) {
  static char text[16];
  out.psi = column >= 16;
  if (column < 0) return "in/Hg";
  std::snprintf(text, sizeof text, "%.2f", column < 16 ? 20.0 - column : column - 15.0);
  return text;
}
// Labels with what the glyph pictures do not hold (a byte above 126, a tab),
// a missing label and one too wide for its cell.
const char* OddRow(Session*, int32_t row, AxisLabel&) {
  switch (row) {
    case -1: return "x\xe9y";
    case 1: return nullptr;
    case 2: return "a\tb";
    case 3: return "123456789012345";
    default: return "-1.5";
  }
}
const char* OddColumn(Session*, int32_t column, AxisLabel& out) {
  out.psi = column == 2;
  if (column == 0) return nullptr;
  return column < 0 ? "~!@#$%^&*()_+{}|:<>?" : "9.-0";
}
double Stored(Session*, int32_t, int32_t, int32_t, int32_t, float raw) { return raw; }

struct Case {
  const char* name;  // the reference file is NAME.png
  int32_t viewMode;
  int32_t width, height;
  int32_t columns, rows;
  bool oddLabels;
  bool dragging;
  int32_t scrollX;
  bool clipped = true;  // the painter clipped to the picture, as the window and the CLI paint
};

// Big and small windows, both views, a drag in progress, a scrolled grid,
// odd labels, values beyond the colour range and the plot, and a painter
// without a clip.
const Case kCases[] = {
    {"grid_32x32_1280x800", kGridView, 1280, 800, 32, 32, false, false, 0},
    {"grid_32x32_drag_640x400", kGridView, 640, 400, 32, 32, false, true, 0},
    {"grid_32x32_scrolled_900x300", kGridView, 900, 300, 32, 32, false, false, -420},
    {"grid_5x4_odd_labels_420x160", kGridView, 420, 160, 5, 4, true, false, 0},
    {"graph_32x32_1280x800", kGraphView, 1280, 800, 32, 32, false, false, 0},
    {"graph_32x32_500x300", kGraphView, 500, 300, 32, 32, false, false, 0},
    {"graph_5x4_odd_labels_300x200", kGraphView, 300, 200, 5, 4, true, false, 0},
    {"grid_32x32_unclipped_1280x800", kGridView, 1280, 800, 32, 32, false, false, 0, false},
    {"graph_32x32_unclipped_1280x800", kGraphView, 1280, 800, 32, 32, false, false, 0, false},
};

void FillTable(HexTable& table, const Case& c) {
  table.Clear();
  TableCodec codec;
  codec.ColumnLabel = c.oddLabels ? OddColumn : PressureColumn;
  codec.RowLabel = c.oddLabels ? OddRow : SpeedRow;
  codec.DecodeCell = Stored;
  table.SetCodec(codec);
  table.SetColourRange(0.0f, 1000.0f, 64, 64, 255, 255, 64, 64);
  table.SetSource(0, c.columns, c.rows);
  for (int col = 0; col < c.columns; ++col)
    for (int row = 0; row < c.rows; ++row) {
      // Mostly inside the range, a few cells below and above it.
      table.SetValue(col, row, -150.0f + 37.5f * static_cast<float>(col) +
                                   21.25f * static_cast<float>(row));
      table.SetSelected(col, row, (col + 2 * row) % 7 == 0);
    }
  if (c.dragging) {
    table.dragStartX = 60 + 60 * 2 + 10;
    table.dragStartY = 40 + 20 * 3 + 5;
    table.dragX = 60 + 60 * 6 + 30;
    table.dragY = 40 + 20 * 9 + 2;
  }
  // The keyboard's cursor on a selected cell, framed.
  table.cursor = CellCursor{3, 2, 3, 2};
  table.scrollX = c.scrollX;
  table.viewMode = c.viewMode;
  table.SetClientSize(c.width, c.height);
}

// The table painted as its window paints it: over the header colour, with
// grid cells drawn directly or from cell pictures.
QImage Render(const Case& c, CellPictures* cells = nullptr,
              QImage::Format format = QImage::Format_RGB32) {
  static HexTable table;
  FillTable(table, c);
  QImage image(c.width, c.height, format);
  image.fill(QColor(RedOf(kHeaderColour), GreenOf(kHeaderColour), BlueOf(kHeaderColour)));
  QPainter painter(&image);
  if (c.clipped) painter.setClipRect(0, 0, c.width, c.height);
  QtCanvas canvas(painter, cells);
  Paint(table, canvas);
  painter.end();
  return image;
}

QString ReferencePath(const Case& c) {
  return QDir(KORVANEL_PAINT_REFERENCES).filePath(QString(c.name) + ".png");
}

// The pixels whose colour differs, and the first of them (row by row).
long DifferingPixels(const QImage& painted, const QImage& reference, QPoint& first) {
  long differing = 0;
  for (int y = 0; y < painted.height(); ++y) {
    const QRgb* got = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
    const QRgb* want = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
    for (int x = 0; x < painted.width(); ++x) {
      if (qRed(got[x]) == qRed(want[x]) && qGreen(got[x]) == qGreen(want[x]) &&
          qBlue(got[x]) == qBlue(want[x]))
        continue;
      if (differing++ == 0) first = QPoint(x, y);
    }
  }
  return differing;
}

// The references are drawn in Liberation Sans, the face that stands in for
// "Arial" with the same character widths. Another face draws every label
// differently, so that is said first, with the package that brings the face.
const char kReferenceFace[] = "Liberation Sans";
const char kReferenceFacePackage[] = "fonts-liberation";

::testing::AssertionResult ReferenceFaceFound() {
  QString family = QFontInfo(GuiFont()).family();
  if (family == kReferenceFace) return ::testing::AssertionSuccess();
  const std::string drawnWith =
      family.isEmpty() ? std::string("no face at all (no font is installed)")
                       : "\"" + family.toStdString() + "\"";
  return ::testing::AssertionFailure()
         << "the GUI font \"Arial\" is drawn with " << drawnWith << ", not \"" << kReferenceFace << "\": the reference pictures need that face; install the Debian package "
         << kReferenceFacePackage << " (tools/install-deps.sh installs it)";
}

class PaintReferenceTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { ASSERT_TRUE(ReferenceFaceFound()); }
};

// The picture painted, compared with its reference; `way` names how it was painted.
void ExpectReference(const Case& c, const QImage& painted, const char* way) {
  // KORVANEL_WRITE_PAINT_REFERENCES=DIR writes the pictures there, to make
  // new references after a deliberate change of the picture.
  if (const char* out = std::getenv("KORVANEL_WRITE_PAINT_REFERENCES")) {
    if (std::string(way) == "direct") {
      ASSERT_TRUE(painted.save(QDir(out).filePath(QString(c.name) + ".png"), "png"));
    }
  }

  QImage reference(ReferencePath(c));
  ASSERT_FALSE(reference.isNull()) << "no reference " << ReferencePath(c).toStdString();
  reference = reference.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(reference.size(), painted.size());
  QPoint first;
  long differing = DifferingPixels(painted, reference, first);
  if (differing != 0) {
    QString kept = QDir::temp().filePath(QString("korvanel_painted_%1_%2.png").arg(c.name, way));
    painted.save(kept, "png");
    ADD_FAILURE() << way << ": " << differing << " pixels differ, the first at (" << first.x()
                  << ", " << first.y() << "); the picture painted is in " << kept.toStdString();
  }
}

// Directly; from cell pictures made during this paint; from pictures kept
// from the paint before; and into a picture with an alpha channel, as some
// window systems' windows have.
TEST_P(PaintReferenceTest, PaintsExactlyTheReferencePicture) {
  const Case& c = GetParam();
  ExpectReference(c, Render(c), "direct");
  CellPictures cells;
  ExpectReference(c, Render(c, &cells), "making cell pictures");
  ExpectReference(c, Render(c, &cells), "from cell pictures");
  ExpectReference(c,
                  Render(c, &cells, QImage::Format_ARGB32_Premultiplied)
                      .convertToFormat(QImage::Format_RGB32),
                  "with an alpha channel");
  if (c.viewMode == kGridView) {
    EXPECT_GT(cells.Count(), 0) << "no cell was kept as a picture";
  }
}

INSTANTIATE_TEST_SUITE_P(Views, PaintReferenceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// The comparison sees a single pixel off by one in one channel, and a picture
// that shows the selection differs from one that does not.
TEST(PaintReferenceComparison, OnePixelOffIsSeen) {
  QImage painted = Render(kCases[3]);
  QImage changed = painted.copy();
  QRgb pixel = changed.pixel(200, 100);
  changed.setPixel(200, 100, qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel) ^ 1));
  QPoint first;
  EXPECT_EQ(DifferingPixels(painted, changed, first), 1);
  EXPECT_EQ(first, QPoint(200, 100));

  Case unselected = kCases[1];
  unselected.dragging = false;
  EXPECT_GT(DifferingPixels(Render(kCases[1]), Render(unselected), first), 0);
}

}  // namespace
}  // namespace korvanel::testing
