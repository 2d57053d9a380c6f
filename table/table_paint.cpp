// The grid view with its colour ramp, the 2D graph view, and the cell geometry.
#include "table/table_paint.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "script/number_text.h"
#include "script/script_engine.h"
#include "table/log_overlay.h"
#include "table/surface_view.h"

namespace korvanel {
namespace {

// Texts of cells and legends are formatted into buffers of this size; a longer
// text is cut ("%2.2f" of the largest float needs 43 characters).
constexpr int kTextCapacity = 64;
constexpr int kLegendCapacity = 288;
// Graph coordinates beyond this many pixels are drawn at this distance: far
// outside any window, yet safe to hand to a painter.
constexpr double kCoordinateLimit = 1000000.0;
// A cell's text stands this far below the cell's top edge.
constexpr int32_t kTextDrop = 2;
// Texts are centred as if each character were kGlyphWidth pixels wide, within
// the cell less one glyph: a text of more characters than fit starts at the left.
constexpr int32_t kGlyphWidth = 6;
constexpr int32_t kCentringRoom = kCellWidth - kGlyphWidth;
constexpr int32_t kMostCentredGlyphs = kCentringRoom / kGlyphWidth;

// The graph in client pixels. The plot leaves room at the right for the
// curves' legends and below for the speed labels; the value range spans the
// height less kValueSpanMargin, its lowest value on the lowest value line.
constexpr int32_t kLegendRoom = 100;         // right of the plot
constexpr int32_t kPlotTop = 25;             // where the speed lines start
constexpr int32_t kPlotBottomMargin = 45;    // the lowest value line, above the bottom edge
constexpr int32_t kSpeedLabelRaise = 25;     // the speed labels, above the bottom edge
constexpr int32_t kValueSpanMargin = 20;
constexpr int32_t kCurveDrop = kPlotBottomMargin - kValueSpanMargin;
constexpr int32_t kValueLineLeft = 50;       // value lines start right of their labels
constexpr int32_t kValueLabelX = 20;
constexpr int32_t kValueLabelRaise = 10;     // a value label stands above its line
constexpr int32_t kLegendOffset = 10;        // right of and above a curve's last point
constexpr int32_t kMarkerHalfSize = 2;       // a point's marker is 4 pixels square
constexpr float kSpeedLineRpm = 1000.0f;     // a speed line every 1000 rpm
constexpr int32_t kSpeedLabelRounding = 100; // speed labels in whole hundreds
constexpr double kValueLineFraction = 0.1;   // a value line every tenth of the range
// Pixels per rpm for each pixel of plot width, so that 9000 rpm span the width
// less the legend room: 1/9000 written to eleven places, which is what decides
// where lines and points fall (the exact quotient moves some by a pixel).
constexpr double kPixelsPerRpmPerWidth = 0.00011111111;

// Curve points: one per row, and a table has at most 32 rows.
constexpr int kCurvePoints = kMaxTableSize;
static_assert(kCurvePoints >= 22, "the graph draws every row of the largest table");

// Truncates toward zero within +-kCoordinateLimit; a NaN counts as 0.
int32_t TruncatePixels(double value) {
  if (std::isnan(value)) return 0;
  if (value > kCoordinateLimit) value = kCoordinateLimit;
  if (value < -kCoordinateLimit) value = -kCoordinateLimit;
  return static_cast<int32_t>(value);
}

// a / b, or NaN when b is 0: a scale with nothing to divide by yields no
// grid lines, and its points lie on the lowest value line.
float Quotient(float a, float b) { return b != 0 ? a / b : NAN; }

Rect DataCell(const HexTable& table, int32_t column, int32_t row) {
  int32_t left = kFirstCellX + kCellWidth * column + table.scrollX;
  int32_t top = kFirstCellY + kCellHeight * row + table.scrollY;
  return Rect{left, top, left + kCellWidth, top + kCellHeight};
}

// Cells of the row-label column (k from -1) and of the two label rows. The
// row-label column stays at the left edge and the label rows at the top while
// the data scrolls: row labels move only with scrollY, column labels only
// with scrollX, and the header cells of both (k = -1) not at all.
Rect RowLabelCell(const HexTable& table, int32_t k) {
  int32_t top = kFirstCellY + kCellHeight * k + (k >= 0 ? table.scrollY : 0);
  return Rect{0, top, kCellWidth, top + kCellHeight};
}
Rect ColumnLabelCell(const HexTable& table, int32_t k, int32_t top) {
  int32_t left = k >= 0 ? kFirstCellX + kCellWidth * k + table.scrollX : 0;
  return Rect{left, top, left + kCellWidth, top + kCellHeight};
}

// A scrolled cell wholly under the fixed headers is not drawn; one partly
// under them is drawn first and covered by the headers.
bool HiddenUnderHeaders(const Rect& cell, bool left, bool above) {
  return (left && cell.right <= kFirstCellX) || (above && cell.bottom <= kFirstCellY);
}

// Where a text stands centred in a cell.
int32_t CentredX(const Rect& cell, const char* text) {
  return cell.left + CentringOffset(static_cast<int32_t>(std::strlen(text)));
}

// A header cell with `label` centred at height y; nullptr leaves it without text.
void HeaderCell(Canvas& canvas, const Rect& cell, int32_t y, const char* label) {
  canvas.HeaderCell(cell, kHeaderColour, label ? CentredX(cell, label) : cell.left, y, label);
}

// The largest magnitude of the table's differences from the compared one; 0
// when none differs (or none is a number).
float LargestDifference(const HexTable& table, const HexTable& compared) {
  float largest = 0, difference = 0;
  for (int32_t r = 0; r < table.rows; ++r)
    for (int32_t c = 0; c < table.columns; ++c)
      if (CellDiffers(table, compared, c, r, difference) && std::fabs(difference) > largest)
        largest = std::fabs(difference);
  return largest;
}

// The mark of a differing cell: a small square in its top-right corner,
// outlined in black. A row's marks go out together, left to right.
Rect DifferenceMark(const Rect& cell) {
  return Rect{cell.right - 1 - kDifferenceMarkSize, cell.top + 1, cell.right - 1,
              cell.top + 1 + kDifferenceMarkSize};
}

void PaintDataCells(const HexTable& table, Canvas& canvas) {
  CellRange drag{};
  bool dragging = DragRectangle(table, drag);
  char text[kTextCapacity];
  BrushCache& brushes = Brushes();
  const HexTable* compared = table.compared;
  const bool differences = compared && table.showDifferences;
  const float largest = differences ? LargestDifference(table, *compared) : 0;
  Rect marks[kMaxTableSize];
  ColourValue markFills[kMaxTableSize];
  for (int32_t r = 0; r < table.rows; ++r) {
    int32_t marked = 0;
    for (int32_t c = 0; c < table.columns; ++c) {
      float value = table.codec.DecodeCell ? table.cellValues[c][r] : table.RawByte(c, r);
      float difference = 0;
      const bool differs = compared && CellDiffers(table, *compared, c, r, difference);
      bool inDrag = dragging && c >= drag.firstColumn && c <= drag.lastColumn &&
                    r >= drag.firstRow && r <= drag.lastRow;
      bool shownSelected = (table.selected[c][r] != 0) != inDrag;
      Brush brush = shownSelected  ? brushes.GetBrush(kSelectedColour)
                    : differences ? brushes.GetBrush(DifferenceColour(difference, largest))
                                  : ColourForValue(table, value);
      Rect cell = DataCell(table, c, r);
      if (HiddenUnderHeaders(cell, true, true)) continue;
      // With the cache full a new colour has no brush: the cell stays unfilled.
      bool filled = brush != kNoBrush;
      // A difference carries its sign; where the two agree the cell says 0.00.
      if (differences)
        std::snprintf(text, sizeof text, difference != 0 ? "%+2.2f" : "%2.2f",
                      static_cast<double>(difference));
      else
        FormatCellValue(value, text, sizeof text);
      canvas.DataCell(cell, filled, filled ? brushes.ColourOf(brush) : 0, CentredX(cell, text),
                      cell.top + kTextDrop, text);
      if (differs && marked < kMaxTableSize) {
        marks[marked] = DifferenceMark(cell);
        markFills[marked++] = kDifferenceMarkColour;
      }
    }
    if (marked > 0) canvas.Markers(marks, markFills, marked);
  }
}

// A frame of lines just inside the rectangle's edge, `inset` pixels in.
void FrameInside(Canvas& canvas, const Rect& cell, int32_t inset, ColourValue colour) {
  const int32_t left = cell.left + inset, top = cell.top + inset;
  const int32_t right = cell.right - 1 - inset, bottom = cell.bottom - 1 - inset;
  canvas.Line(Point{left, top}, Point{right, top}, colour);
  canvas.Line(Point{right, top}, Point{right, bottom}, colour);
  canvas.Line(Point{right, bottom}, Point{left, bottom}, colour);
  canvas.Line(Point{left, bottom}, Point{left, top}, colour);
}

// The keyboard's cursor cell, framed over its fill and text; the headers
// drawn after it cover it when it has scrolled under them.
void PaintCursorFrame(const HexTable& table, Canvas& canvas) {
  const CellCursor& cursor = table.cursor;
  if (cursor.column < 0 || cursor.row < 0 || cursor.column >= table.columns ||
      cursor.row >= table.rows)
    return;
  const Rect cell = DataCell(table, cursor.column, cursor.row);
  for (int32_t inset = 0; inset < kCursorFrameWidth; ++inset)
    FrameInside(canvas, cell, inset, kCursorFrameColour);
  FrameInside(canvas, cell, kCursorFrameWidth, kCursorInnerColour);
}

void PaintRowLabel(const HexTable& table, Canvas& canvas, int32_t k) {
  AxisLabel text;
  const char* label = table.RowLabelText(k, text);
  if (label == nullptr) return;  // no text: the window background shows
  Rect cell = RowLabelCell(table, k);
  if (k >= 0 && HiddenUnderHeaders(cell, false, true)) return;
  HeaderCell(canvas, cell, cell.top + kTextDrop, label);
}

void PaintRowLabels(const HexTable& table, Canvas& canvas) {
  if (!table.codec.RowLabel) return;
  for (int32_t k = -1; k < table.rows; ++k) PaintRowLabel(table, canvas, k);
}

// Vacuum labels stand on the upper row, boost labels (psi) on the lower one.
void PaintColumnLabel(const HexTable& table, Canvas& canvas, int32_t k) {
  AxisLabel text;
  const char* label = table.ColumnLabelText(k, text);
  const bool psi = text.psi;
  Rect upper = ColumnLabelCell(table, k, 0);
  if (k >= 0 && HiddenUnderHeaders(upper, true, false)) return;
  // A label operation that gives no text leaves its cells without one.
  HeaderCell(canvas, upper, upper.top + kTextDrop, psi ? nullptr : label);
  if (k >= 0) {
    Rect lower = ColumnLabelCell(table, k, kCellHeight);
    HeaderCell(canvas, lower, lower.top + kTextDrop, psi ? label : nullptr);
  }
}

void PaintColumnLabels(const HexTable& table, Canvas& canvas) {
  if (!table.codec.ColumnLabel) return;
  for (int32_t k = -1; k < table.columns; ++k) PaintColumnLabel(table, canvas, k);
}

void PaintSpeedLines(Canvas& canvas, int32_t width, int32_t height, float speedScale) {
  constexpr ColourValue kBlack = MakeColour(0, 0, 0);
  // Pixels per 1000 rpm; a plot too narrow for one pixel draws no lines.
  int32_t step = TruncatePixels(kSpeedLineRpm * speedScale);
  if (step <= 0) return;
  char text[kTextCapacity];
  for (int32_t x = step; x < width - kLegendRoom; x += step) {
    canvas.Line(Point{x, kPlotTop}, Point{x, height - kPlotBottomMargin}, kBlack);
    int32_t rpm = TruncatePixels(static_cast<float>(x) / speedScale);
    std::snprintf(text, sizeof text, "%d", RoundToMultiple(rpm, kSpeedLabelRounding));
    canvas.Text(x, height - kSpeedLabelRaise, text);
  }
}

void PaintValueLines(const HexTable& table, Canvas& canvas, int32_t width, int32_t height,
                     float valueScale) {
  constexpr ColourValue kBlack = MakeColour(0, 0, 0);
  // Pixels per tenth of the range; below one pixel (or with no range at all)
  // there are no lines to draw.
  double stepPixels = valueScale != 0 ? (table.rangeMax - table.rangeMin) * kValueLineFraction / valueScale : NAN;
  int32_t plotHeight = height - kValueSpanMargin;
  if (!(stepPixels >= 1.0) || plotHeight <= 0) return;
  int32_t step = stepPixels >= plotHeight ? plotHeight : static_cast<int32_t>(stepPixels);
  char text[kTextCapacity];
  for (int32_t e = 0; e < plotHeight; e += step) {
    int32_t y = height - kPlotBottomMargin - e;
    canvas.Line(Point{kValueLineLeft, y}, Point{width - kLegendRoom, y}, kBlack);
    std::snprintf(text, sizeof text, "%2.0f",
                  static_cast<double>(static_cast<float>(e) * valueScale + table.rangeMin));
    canvas.Text(kValueLabelX, y - kValueLabelRaise, text);
  }
}

// The compared image's curves, thin and grey, without markers or legends, at
// the edited table's engine speeds; only the columns and rows both tables have.
void PaintComparedCurves(const HexTable& table, const HexTable& compared, Canvas& canvas,
                         int32_t height, float valueScale, float speedScale) {
  Point points[kCurvePoints];
  AxisLabel text;
  int32_t rows = table.rows < compared.rows ? table.rows : compared.rows;
  if (rows > kCurvePoints) rows = kCurvePoints;
  const int32_t columns = table.columns < compared.columns ? table.columns : compared.columns;
  if (rows <= 0) return;
  for (int32_t k = 0; k < columns; ++k) {
    for (int32_t r = 0; r < rows; ++r) {
      uint32_t rpm = table.codec.RowLabel ? RowSpeed(table.RowLabelText(r, text)) : kLowestRowSpeed;
      float above = Quotient(compared.cellValues[k][r] - table.rangeMin, valueScale);
      if (std::isnan(above)) above = 0;
      points[r] = Point{TruncatePixels(static_cast<float>(rpm) * speedScale),
                        TruncatePixels(static_cast<float>(height - 20) - above) - 25};
    }
    canvas.Polyline(points, rows, kComparedCurveColour);
  }
}

void PaintCurves(const HexTable& table, Canvas& canvas, int32_t height, float valueScale,
                 float speedScale) {
  Point points[kCurvePoints];
  Rect markers[kCurvePoints];
  ColourValue fills[kCurvePoints];
  char legend[kLegendCapacity];
  AxisLabel text;
  int32_t rows = table.rows < kCurvePoints ? table.rows : kCurvePoints;
  if (rows <= 0) return;
  for (int32_t k = 0; k < table.columns; ++k) {
    for (int32_t r = 0; r < rows; ++r) {
      uint32_t rpm = table.codec.RowLabel ? RowSpeed(table.RowLabelText(r, text)) : kLowestRowSpeed;
      int32_t x = TruncatePixels(static_cast<float>(rpm) * speedScale);
      // A value that is no number lies on the lowest value line.
      float above = Quotient(table.cellValues[k][r] - table.rangeMin, valueScale);
      if (std::isnan(above)) above = 0;
      int32_t y = TruncatePixels(static_cast<float>(height - kValueSpanMargin) - above) - kCurveDrop;
      points[r] = Point{x, y};
      markers[r] = Rect{x - kMarkerHalfSize, y - kMarkerHalfSize, x + kMarkerHalfSize,
                        y + kMarkerHalfSize};
      fills[r] = table.selected[k][r] ? kSelectedMarkerColour : kPlainMarkerColour;
    }
    canvas.Markers(markers, fills, rows);
    const char* label = table.ColumnLabelText(k, text);
    const bool psi = text.psi;
    canvas.Polyline(points, rows, CurveColour(k, table.columns));
    if (label != nullptr) {
      std::snprintf(legend, sizeof legend, "%s %s", label, psi ? "psi" : "In/Hg");
      const Point& last = points[rows - 1];
      canvas.Text(last.x + kLegendOffset, last.y - kLegendOffset, legend);
    }
  }
}

}  // namespace

void Paint(const HexTable& table, Canvas& canvas) {
  ScriptAction action;  // a repaint's script calls share one work budget
  if (table.viewMode == kGridView) PaintGrid(table, canvas);
  else if (table.viewMode == kGraphView) PaintGraph(table, canvas);
  else if (table.viewMode == k3DView) PaintSurface(table, canvas, table.compared);
}

// Three passes, each over the one before: data cells, row labels, column labels.
// A scrolled grid then draws the two corner headers once more, over the labels
// that scrolled under them; an unscrolled one draws exactly the three passes.
void PaintGrid(const HexTable& table, Canvas& canvas) {
  PaintDataCells(table, canvas);
  if (table.overlay) PaintGridOverlay(table, canvas);
  PaintCursorFrame(table, canvas);
  PaintRowLabels(table, canvas);
  PaintColumnLabels(table, canvas);
  if (table.scrollX == 0 && table.scrollY == 0) return;
  if (table.codec.ColumnLabel) PaintColumnLabel(table, canvas, -1);
  if (table.codec.RowLabel) PaintRowLabel(table, canvas, -1);
}

void PaintGraph(const HexTable& table, Canvas& canvas) {
  int32_t width = table.clientWidth, height = table.clientHeight;
  // No size yet (-1) or a collapsed window: nothing to draw into.
  if (width <= 0 || height <= 0) return;
  // Value units per pixel, and pixels per rpm.
  float valueScale =
      Quotient(table.rangeMax - table.rangeMin, static_cast<float>(height - kValueSpanMargin));
  float speedScale = static_cast<float>((width - kLegendRoom) * kPixelsPerRpmPerWidth);
  PaintSpeedLines(canvas, width, height, speedScale);
  PaintValueLines(table, canvas, width, height, valueScale);
  if (table.compared)
    PaintComparedCurves(table, *table.compared, canvas, height, valueScale, speedScale);
  PaintCurves(table, canvas, height, valueScale, speedScale);
  if (table.overlay) PaintGraphOverlay(table, canvas);
}

bool GraphPoint(const HexTable& table, double rpm, double value, Point& point) {
  int32_t width = table.clientWidth, height = table.clientHeight;
  if (width <= 0 || height <= 0) return false;
  float valueScale =
      Quotient(table.rangeMax - table.rangeMin, static_cast<float>(height - kValueSpanMargin));
  float speedScale = static_cast<float>((width - kLegendRoom) * kPixelsPerRpmPerWidth);
  float above = Quotient(static_cast<float>(value) - table.rangeMin, valueScale);
  if (std::isnan(above)) above = 0;
  point.x = TruncatePixels(rpm * speedScale);
  point.y = TruncatePixels(static_cast<float>(height - kValueSpanMargin) - above) - kCurveDrop;
  return true;
}

namespace {

// A colour channel's share of the luminance, from its sRGB value.
double LinearChannel(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(ColourValue c) {
  return 0.2126 * LinearChannel(RedOf(c)) + 0.7152 * LinearChannel(GreenOf(c)) +
         0.0722 * LinearChannel(BlueOf(c));
}

}  // namespace

double ContrastRatio(ColourValue a, ColourValue b) {
  double la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

ColourValue DifferenceColour(float difference, float largest) {
  constexpr int kSteps = 16;
  if (!(largest > 0) || !(difference == difference) || difference == 0) return MakeColour(255, 255, 255);
  float t = difference / largest;
  if (t > 1) t = 1;
  if (t < -1) t = -1;
  // Whole steps, so that the brush cache holds at most 33 colours for it.
  const int step = static_cast<int>(std::ceil(std::fabs(t) * kSteps));
  const int fade = 255 - step * (255 - 64) / kSteps;
  return t < 0 ? MakeColour(fade, fade, 255) : MakeColour(255, fade, fade);
}

ColourValue RampColour(const HexTable& table, float value) {
  float low = table.rangeMin, high = table.rangeMax;
  if (!(value < high)) value = high;  // a NaN takes the high end too
  if (!(value > low)) value = low;
  float span = high - low;
  // A table whose range is empty or inverted shows its low colour.
  float t = span > 0 ? (value - low) / span : 0.0f;
  if (!(t >= 0.0f)) t = 0.0f;
  if (t > 1.0f) t = 1.0f;
  auto channel = [t](uint8_t from, uint8_t to) {
    float mixed = static_cast<float>(from) * (1.0f - t) + static_cast<float>(to) * t;
    if (mixed < 0) mixed = 0;
    if (mixed > 255) mixed = 255;
    return static_cast<int>(mixed);
  };
  return MakeColour(channel(table.lowColour.red, table.highColour.red),
                    channel(table.lowColour.green, table.highColour.green),
                    channel(table.lowColour.blue, table.highColour.blue));
}

Brush ColourForValue(const HexTable& table, float value) {
  return Brushes().GetBrush(RampColour(table, value));
}

ColourValue CurveColour(int32_t i, int32_t n) {
  float c = n > 0 ? static_cast<float>(i) / static_cast<float>(n) : 0.0f;
  float d = 1.0f - c;
  auto clampChannel = [](int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
  int32_t red = RoundToMultiple(TruncatePixels(255.0f * c), 16) + 48;
  int32_t green = RoundToMultiple(TruncatePixels(64.0f * c), 16) + 48;
  int32_t blue =
      RoundToMultiple(TruncatePixels(32.0f * c) + TruncatePixels(128.0f * d), 16) + 48;
  return MakeColour(clampChannel(red), clampChannel(green), clampChannel(blue));
}

int32_t RoundToMultiple(int32_t a, int32_t b) {
  if (b == 0) return a;
  // 64 bits: INT32_MIN / -1 and a rounding up past INT32_MAX must not overflow.
  int64_t q = int64_t{a} / b;
  int64_t m = int64_t{a} - q * b;
  int64_t result = q * b;
  if (m >= b / 2) result += b;
  if (result > INT32_MAX) return INT32_MAX;
  if (result < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(result);
}

// The leading whole number of a row label as engine speed (LeadingWhole: blanks
// and a sign may lead, reading stops at the first other character). Below 500
// rpm, or negative, or without digits, a row stands at 500 rpm; very long
// numbers saturate instead of overflowing.
uint32_t RowSpeed(const char* label) {
  int64_t speed = LeadingWhole(label);
  if (speed < kLowestRowSpeed) return kLowestRowSpeed;
  return speed > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(speed);
}

void FormatCellValue(float value, char* text, int capacity) {
  if (capacity <= 0) return;
  // Two decimals through to_chars, which rounds exactly as printf does and is
  // several times faster; the width of 2 never pads, as the shortest result
  // ("nan", "inf", "0.00") has three characters.
  std::to_chars_result made = std::to_chars(text, text + capacity - 1, static_cast<double>(value),
                                            std::chars_format::fixed, 2);
  if (made.ec == std::errc()) {
    *made.ptr = '\0';
    return;
  }
  std::snprintf(text, static_cast<size_t>(capacity), "%2.2f", static_cast<double>(value));
}

int32_t CentringOffset(int32_t length) {
  int32_t glyphs = length > kMostCentredGlyphs ? kMostCentredGlyphs : length;
  int32_t offset = (kCentringRoom - kGlyphWidth * glyphs) / 2;
  return offset < 0 ? 0 : offset;
}

bool HitTest(const HexTable& table, int32_t x, int32_t y, int32_t& column, int32_t& row) {
  column = 0;
  row = 0;
  if (x < kFirstCellX || y < kFirstCellY) return false;
  int32_t c = (x - kFirstCellX) / kCellWidth;
  int32_t r = (y - kFirstCellY) / kCellHeight;
  if (c >= table.columns || r >= table.rows) return false;
  column = c;
  row = r;
  return true;
}

// The moving corner of a drag may leave the grid; it then stands for the
// nearest cell, the way a drag past the edge of a sheet selects to its border.
static void NearestCell(const HexTable& table, int32_t x, int32_t y, int32_t& column,
                        int32_t& row) {
  column = x < kFirstCellX ? 0 : (x - kFirstCellX) / kCellWidth;
  row = y < kFirstCellY ? 0 : (y - kFirstCellY) / kCellHeight;
  if (column >= table.columns) column = table.columns - 1;
  if (row >= table.rows) row = table.rows - 1;
}

bool DragRectangle(const HexTable& table, CellRange& range) {
  range = CellRange{0, 0, -1, -1};
  if (table.dragStartX == -1) return false;
  int32_t startColumn, startRow, column, row;
  // A drag that starts outside every data cell spans no cells.
  if (!HitTest(table, table.dragStartX, table.dragStartY, startColumn, startRow)) return false;
  NearestCell(table, table.dragX, table.dragY, column, row);
  range.firstColumn = startColumn < column ? startColumn : column;
  range.lastColumn = startColumn < column ? column : startColumn;
  range.firstRow = startRow < row ? startRow : row;
  range.lastRow = startRow < row ? row : startRow;
  return true;
}

bool InDragRectangle(const HexTable& table, int32_t column, int32_t row) {
  CellRange range;
  if (!DragRectangle(table, range)) return false;
  return column >= range.firstColumn && column <= range.lastColumn && row >= range.firstRow &&
         row <= range.lastRow;
}

bool IsShownSelected(const HexTable& table, int32_t column, int32_t row) {
  return table.IsSelected(column, row) != InDragRectangle(table, column, row);
}

}  // namespace korvanel
