// The 3D view: projection, depth order, hit test, and the surface with its axes.
#include "table/surface_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "table/log_overlay.h"
#include "table/table_paint.h"

namespace korvanel {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
// A box corner lies at most this far from the box centre, seen along any
// direction: half the floor diagonal across, the diagonal and half the height up.
constexpr double kHalfWidth = 1.41421356237;  // sqrt(2)
constexpr double kHalfHeight = 1.52;          // >= sqrt(2 + kBoxHeight^2 / 4)
static_assert(kHalfHeight * kHalfHeight >= 2 + kBoxHeight * kBoxHeight / 4,
              "a top view and a side view both fit the window");
// Screen coordinates are kept within this many pixels: far outside any
// window, yet safe to round to int and hand to a painter.
constexpr double kCoordinateLimit = 1000000.0;
// Texts of the view are at most this long; a longer label is cut.
constexpr int kTextCapacity = 48;
// The canvas prints in the GUI font: about 6 pixels a character, 13 a line.
constexpr int kCharacterWidth = 6;
constexpr int kLineHeight = 13;
// Labels stand this far out from the axis they mark.
constexpr double kLabelOffset = 16.0;
// A value axis has about this many steps; never more than kMaxAxisSteps.
constexpr double kAxisStepsWanted = 5.0;
constexpr int kMaxAxisSteps = 24;
// The marks of cells: selected vertices, and the one point of a 1 x 1 table.
constexpr int kMarkHalf = 3;
constexpr ColourValue kMarkRim = MakeColour(255, 255, 255);

double Clamp(double value, double low, double high) {
  return value < low ? low : (value > high ? high : value);
}

int32_t Pixel(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::lround(Clamp(value, -kCoordinateLimit, kCoordinateLimit)));
}

Point ToPoint(const ScreenPoint& p) { return Point{Pixel(p.x), Pixel(p.y)}; }

// The value a cell shows in the grid: the decoded value, or the raw byte for
// a table without a decoder.
float ShownValue(const HexTable& table, int32_t column, int32_t row) {
  return table.codec.DecodeCell ? table.cellValues[column][row]
                                : static_cast<float>(table.RawByte(column, row));
}

int32_t CountWithin(int32_t count) {
  return count < 0 ? 0 : (count > kMaxTableSize ? kMaxTableSize : count);
}

// The smallest and largest finite value of the first columns x rows cells;
// NaN for both when there is none.
void FiniteRange(const HexTable& table, int32_t columns, int32_t rows, double& min, double& max) {
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r) {
      double v = ShownValue(table, c, r);
      if (!std::isfinite(v)) continue;
      if (std::isnan(min) || v < min) min = v;
      if (std::isnan(max) || v > max) max = v;
    }
}

ColourValue Shade(ColourValue colour, double brightness) {
  auto channel = [brightness](int value) {
    return static_cast<int>(Clamp(std::round(value * brightness), 0, 255));
  };
  return MakeColour(channel(RedOf(colour)), channel(GreenOf(colour)), channel(BlueOf(colour)));
}

int32_t TextWidth(const char* text) {
  return static_cast<int32_t>(std::strlen(text)) * kCharacterWidth;
}

// Text centred on a point.
void CentredText(Canvas& canvas, double x, double y, const char* text) {
  canvas.Text(Pixel(x) - TextWidth(text) / 2, Pixel(y) - kLineHeight / 2, text);
}

// Every how many ticks a label fits: labels `width` x kLineHeight centred on
// ticks a screen vector (dx, dy) apart must be a width or a line apart.
int32_t LabelEvery(double dx, double dy, int32_t width) {
  double across = std::fabs(dx) > 0 ? (width + kCharacterWidth) / std::fabs(dx) : HUGE_VAL;
  double down = std::fabs(dy) > 0 ? (kLineHeight + 2) / std::fabs(dy) : HUGE_VAL;
  double every = std::ceil(std::min(across, down));
  return every > kMaxTableSize ? kMaxTableSize + 1 : (every < 1 ? 1 : static_cast<int32_t>(every));
}

// The unit vector from `from` to `to` on screen, or straight down when they meet.
void Outward(const ScreenPoint& from, const ScreenPoint& to, double& ux, double& uy) {
  double dx = to.x - from.x, dy = to.y - from.y;
  double length = std::hypot(dx, dy);
  if (length < 1e-6) {
    ux = 0, uy = 1;
    return;
  }
  ux = dx / length, uy = dy / length;
}

}  // namespace

ValueAxis RoundedValueAxis(double min, double max) {
  ValueAxis axis;
  if (std::isnan(min) || std::isnan(max) || !std::isfinite(min) || !std::isfinite(max)) return axis;
  if (max < min) std::swap(min, max);
  double span = max - min;
  if (!(span > 0)) {
    // A flat surface stands in the middle of an axis a fifth of its value
    // high each way (1 at 0), so it is seen as flat and not as missing.
    double half = min != 0 ? std::fabs(min) * 0.2 : 1.0;
    min -= half, max += half;
    span = max - min;
    if (!(span > 0)) span = std::fabs(min);  // beyond the float range's resolution
  }
  double raw = span / kAxisStepsWanted;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  double fraction = raw / power;
  double nice = fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 5 ? 5 : 10;
  axis.step = nice * power;
  if (!(axis.step > 0) || !std::isfinite(axis.step)) return ValueAxis{};
  axis.low = std::floor(min / axis.step) * axis.step;
  axis.high = std::ceil(max / axis.step) * axis.step;
  if (!(axis.high > axis.low)) axis.high = axis.low + axis.step;
  // Rounding of huge numbers may leave more steps than wanted; widen the step.
  while ((axis.high - axis.low) / axis.step > kMaxAxisSteps) axis.step *= 2;
  double digits = -std::floor(std::log10(axis.step));
  axis.decimals = digits > 0 ? static_cast<int32_t>(std::min(digits, 9.0)) : 0;
  return axis;
}

const char* AxisNumber(const ValueAxis& axis, double value, char* text, int32_t capacity) {
  // A multiple that rounding left a hair from 0 is printed as 0, not -0.
  if (std::fabs(value) < axis.step * 1e-6) value = 0;
  if (std::fabs(value) >= 1e7)
    std::snprintf(text, static_cast<size_t>(capacity), "%.3g", value);
  else
    std::snprintf(text, static_cast<size_t>(capacity), "%.*f", axis.decimals, value);
  return text;
}

// Rows (engine speed) run along the box's x, columns (pressure) along its y,
// values up its z; each count spreads its cells evenly from -1 to 1.
double SurfaceProjection::BoxX(double row) const {
  return rows > 1 ? -1.0 + 2.0 * row / (rows - 1) : 0.0;
}
double SurfaceProjection::BoxY(double column) const {
  return columns > 1 ? -1.0 + 2.0 * column / (columns - 1) : 0.0;
}
double SurfaceProjection::BoxZ(double value) const {
  if (std::isnan(value)) return -kBoxHeight / 2;
  double t = Clamp((value - axis.low) / (axis.high - axis.low), 0.0, 1.0);
  return (t - 0.5) * kBoxHeight;
}

// Turned by the yaw about the value axis, then tilted by the pitch: at pitch 0
// the viewer looks along the floor, at 90 straight down onto it.
ScreenPoint SurfaceProjection::FromBox(double x, double y, double z) const {
  double across = x * cosYaw - y * sinYaw;
  double along = x * sinYaw + y * cosYaw;
  double up = along * sinPitch + z * cosPitch;
  double depth = along * cosPitch - z * sinPitch;
  ScreenPoint p;
  p.x = static_cast<float>(Clamp(centreX + scale * across, -kCoordinateLimit, kCoordinateLimit));
  p.y = static_cast<float>(Clamp(centreY - scale * up, -kCoordinateLimit, kCoordinateLimit));
  p.depth = static_cast<float>(depth);
  return p;
}

ScreenPoint SurfaceProjection::Project(double column, double row, double value) const {
  return FromBox(BoxX(row), BoxY(column), BoxZ(value));
}

void SurfaceProjection::Setup(const HexTable& table, const SurfaceCamera& camera, int32_t width,
                              int32_t height, const HexTable* comparison) {
  columns = rows = quadCount = 0;
  if (width <= 0 || height <= 0) return;
  int32_t c0 = CountWithin(table.columns), r0 = CountWithin(table.rows);
  double min = NAN, max = NAN;
  FiniteRange(table, c0, r0, min, max);
  if (comparison != nullptr)
    FiniteRange(*comparison, std::min(c0, CountWithin(comparison->columns)),
                std::min(r0, CountWithin(comparison->rows)), min, max);
  axis = RoundedValueAxis(min, max);

  // A camera that was never sensible (NaN from outside) looks from its default.
  double yaw = std::isfinite(camera.yaw) ? camera.yaw : kDefaultYaw;
  double pitch = std::isfinite(camera.pitch) ? Clamp(camera.pitch, kSidePitch, kTopPitch)
                                             : kDefaultPitch;
  double zoom = std::isfinite(camera.zoom) ? Clamp(camera.zoom, kMinZoom, kMaxZoom) : 1.0;
  cosYaw = std::cos(yaw * kDegree), sinYaw = std::sin(yaw * kDegree);
  cosPitch = std::cos(pitch * kDegree), sinPitch = std::sin(pitch * kDegree);
  // Room around the box for the labels, less of it in a small window.
  double marginX = std::min(90.0, width / 5.0), marginY = std::min(40.0, height / 6.0);
  double plotWidth = std::max(1.0, width - 2 * marginX), plotHeight = std::max(1.0, height - 2 * marginY);
  scale = zoom * std::min(plotWidth / (2 * kHalfWidth), plotHeight / (2 * kHalfHeight));
  centreX = width / 2.0, centreY = height / 2.0;

  columns = c0, rows = r0;
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r) {
      double z = BoxZ(ShownValue(table, c, r));
      heights[c][r] = static_cast<float>(z);
      vertices[c][r] = FromBox(BoxX(r), BoxY(c), z);
    }

  // Painter's algorithm: each quadrilateral by the mean depth of its corners,
  // farthest first; equal depths keep the order of the cells.
  struct Key {
    float depth;
    uint16_t quad;
  };
  Key keys[kMaxQuads];
  for (int32_t c = 0; c + 1 < columns; ++c)
    for (int32_t r = 0; r + 1 < rows; ++r) {
      float depth = vertices[c][r].depth + vertices[c + 1][r].depth +
                    vertices[c + 1][r + 1].depth + vertices[c][r + 1].depth;
      keys[quadCount++] = Key{depth, static_cast<uint16_t>(c * kMaxTableSize + r)};
    }
  std::sort(keys, keys + quadCount, [](const Key& a, const Key& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.quad < b.quad;
  });
  for (int32_t i = 0; i < quadCount; ++i) order[i] = keys[i].quad;
}

void SurfaceProjection::QuadAt(int32_t i, int32_t& column, int32_t& row) const {
  column = order[i] / kMaxTableSize;
  row = order[i] % kMaxTableSize;
}

float SurfaceProjection::Brightness(int32_t column, int32_t row) const {
  auto corner = [this](int32_t c, int32_t r, double out[3]) {
    out[0] = BoxX(r), out[1] = BoxY(c), out[2] = heights[c][r];
  };
  double a[3], b[3], d[3], e[3];
  corner(column, row, a);
  corner(column + 1, row + 1, b);
  corner(column + 1, row, d);
  corner(column, row + 1, e);
  // The normal is the cross product of the two diagonals.
  double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  double v[3] = {e[0] - d[0], e[1] - d[1], e[2] - d[2]};
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(length > 0)) return 1.0f;
  if (n[2] < 0) length = -length;  // the side that faces up
  // Towards the light in the viewer's terms: left, up and back towards the viewer.
  double right[3] = {cosYaw, -sinYaw, 0};
  double upward[3] = {sinYaw * sinPitch, cosYaw * sinPitch, cosPitch};
  double back[3] = {-sinYaw * cosPitch, -cosYaw * cosPitch, sinPitch};
  double light[3];
  for (int k = 0; k < 3; ++k) light[k] = -0.4 * right[k] + 0.6 * upward[k] + 0.7 * back[k];
  double lightLength = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
  double facing = (n[0] * light[0] + n[1] * light[1] + n[2] * light[2]) / (length * lightLength);
  return static_cast<float>(0.35 + 0.65 * Clamp(facing, 0.0, 1.0));
}

bool SurfaceProjection::InsideQuad(float x, float y, int32_t column, int32_t row) const {
  const ScreenPoint* corners[4] = {&vertices[column][row], &vertices[column + 1][row],
                                   &vertices[column + 1][row + 1], &vertices[column][row + 1]};
  bool inside = false;
  for (int i = 0, j = 3; i < 4; j = i++) {
    const ScreenPoint& a = *corners[i];
    const ScreenPoint& b = *corners[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

bool SurfaceProjection::HitTest(int32_t x, int32_t y, int32_t& column, int32_t& row) const {
  column = row = 0;
  if (Empty()) return false;
  float px = static_cast<float>(x), py = static_cast<float>(y);
  auto distance = [px, py](const ScreenPoint& p) { return std::hypot(p.x - px, p.y - py); };
  // The front-most quadrilateral under the point is the one painted last.
  for (int32_t i = quadCount - 1; i >= 0; --i) {
    int32_t c, r;
    QuadAt(i, c, r);
    if (!InsideQuad(px, py, c, r)) continue;
    float best = HUGE_VALF;
    for (int32_t k = 0; k < 4; ++k) {
      int32_t cc = c + (k == 1 || k == 2), rr = r + (k >= 2);
      float d = distance(vertices[cc][rr]);
      if (d < best) best = d, column = cc, row = rr;
    }
    return true;
  }
  // Off the surface (or a table of one row or column): the nearest point, if near.
  float best = kPickRadius;
  bool found = false;
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r) {
      float d = distance(vertices[c][r]);
      if (d <= best) best = d, column = c, row = r, found = true;
    }
  return found;
}

namespace {

// Box x and y of the floor's corners, in order round the floor.
constexpr double kCornerX[4] = {-1, 1, 1, -1};
constexpr double kCornerY[4] = {-1, -1, 1, 1};
constexpr double kFloorZ = -kBoxHeight / 2;

// The floor edges that face the viewer, and the corner of the value axis.
struct Floor {
  ScreenPoint corner[4];  // at kCornerX, kCornerY on the floor
  double frontX, frontY;  // the box x and y of the floor edges nearest the viewer
  int32_t leftCorner;     // the corner farthest left on screen: the value axis
};

Floor FloorOf(const SurfaceProjection& p) {
  Floor floor{};
  for (int k = 0; k < 4; ++k) floor.corner[k] = p.FromBox(kCornerX[k], kCornerY[k], kFloorZ);
  // The edge at box x = -1 joins corners 0 and 3, x = 1 joins 1 and 2; y = -1
  // joins 0 and 1, y = 1 joins 2 and 3.
  floor.frontX = floor.corner[0].depth + floor.corner[3].depth <=
                         floor.corner[1].depth + floor.corner[2].depth ? -1 : 1;
  floor.frontY = floor.corner[0].depth + floor.corner[1].depth <=
                         floor.corner[2].depth + floor.corner[3].depth ? -1 : 1;
  floor.leftCorner = 0;
  for (int32_t k = 1; k < 4; ++k)
    if (floor.corner[k].x < floor.corner[floor.leftCorner].x) floor.leftCorner = k;
  return floor;
}

void BoxLine(Canvas& canvas, const ScreenPoint& a, const ScreenPoint& b, ColourValue colour) {
  canvas.Line(ToPoint(a), ToPoint(b), colour);
}

// The floor's outline and, on the two walls behind the surface, a line at
// every step of the value axis.
void PaintFloor(const SurfaceProjection& p, const Floor& floor, Canvas& canvas) {
  for (int32_t k = 0; k < 4; ++k) BoxLine(canvas, floor.corner[k], floor.corner[(k + 1) % 4], kFloorColour);
  const ValueAxis& axis = p.Axis();
  double backX = -floor.frontX, backY = -floor.frontY;
  for (int32_t k = 1; k <= kMaxAxisSteps; ++k) {
    double v = axis.low + k * axis.step;
    if (v > axis.high + axis.step * 1e-6) break;
    double z = p.BoxZ(v);
    ScreenPoint corner = p.FromBox(backX, backY, z);
    BoxLine(canvas, p.FromBox(floor.frontX, backY, z), corner, kFloorColour);
    BoxLine(canvas, corner, p.FromBox(backX, floor.frontY, z), kFloorColour);
  }
  BoxLine(canvas, p.FromBox(backX, backY, kFloorZ), p.FromBox(backX, backY, -kFloorZ), kFloorColour);
}

// The value axis up the leftmost corner, a tick and a number at every step
// that has room.
void PaintValueAxis(const SurfaceProjection& p, const Floor& floor, Canvas& canvas) {
  const ValueAxis& axis = p.Axis();
  double x = kCornerX[floor.leftCorner], y = kCornerY[floor.leftCorner];
  ScreenPoint bottom = p.FromBox(x, y, kFloorZ), top = p.FromBox(x, y, -kFloorZ);
  BoxLine(canvas, bottom, top, kAxisColour);
  char text[kTextCapacity];
  int32_t steps = static_cast<int32_t>(std::lround((axis.high - axis.low) / axis.step));
  if (steps < 1 || steps > kMaxAxisSteps) steps = 1;
  int32_t widest = 0;
  for (int32_t k = 0; k <= steps; ++k)
    widest = std::max(widest, TextWidth(AxisNumber(axis, axis.low + k * axis.step, text, kTextCapacity)));
  // Numbers stand left of the axis, so only their height must not overlap.
  int32_t every = LabelEvery(0, (double{top.y} - bottom.y) / steps, widest);
  for (int32_t k = 0; k <= steps; k += every) {
    double v = axis.low + k * axis.step;
    Point tick = ToPoint(p.FromBox(x, y, p.BoxZ(v)));
    canvas.Line(Point{tick.x - 4, tick.y}, tick, kAxisColour);
    AxisNumber(axis, v, text, kTextCapacity);
    // The floor's number stands just above its tick, clear of the floor
    // axes' labels that start at the same corner.
    int32_t textTop = k == 0 ? tick.y - kLineHeight + 2 : tick.y - kLineHeight / 2;
    canvas.Text(tick.x - 7 - TextWidth(text), textTop, text);
  }
}

// One floor axis: ticks along the front edge at every cell that has room for
// its label, the labels outside the floor, and a title beyond them.
struct AxisLabels {
  int32_t count;
  char text[kMaxTableSize][kTextCapacity];
};

void PaintFloorAxis(const SurfaceProjection& p, Canvas& canvas, const AxisLabels& labels,
                    bool alongRows, double fixed, const char* title) {
  int32_t count = labels.count;
  if (count <= 0) return;
  auto at = [&](double k) {
    return alongRows ? p.FromBox(p.BoxX(k), fixed, kFloorZ) : p.FromBox(fixed, p.BoxY(k), kFloorZ);
  };
  ScreenPoint first = at(0), last = at(count - 1);
  // Outward: from the middle of the floor towards the middle of this edge.
  ScreenPoint middle = p.FromBox(0, 0, kFloorZ);
  ScreenPoint edgeMiddle = alongRows ? p.FromBox(0, fixed, kFloorZ) : p.FromBox(fixed, 0, kFloorZ);
  double ux, uy;
  Outward(middle, edgeMiddle, ux, uy);
  BoxLine(canvas, first, last, kAxisColour);
  int32_t widest = 0;
  for (int32_t k = 0; k < count; ++k) widest = std::max(widest, TextWidth(labels.text[k]));
  int32_t every = count > 1 ? LabelEvery((double{last.x} - first.x) / (count - 1),
                                         (double{last.y} - first.y) / (count - 1), widest)
                            : 1;
  for (int32_t k = 0; k < count; k += every) {
    ScreenPoint tick = at(k);
    Point from = ToPoint(tick);
    canvas.Line(from, Point{Pixel(tick.x + 4 * ux), Pixel(tick.y + 4 * uy)}, kAxisColour);
    // A label centred at kLabelOffset out, pushed further along a slanting
    // direction by half its width so that its near end clears the edge.
    double out = kLabelOffset + std::fabs(ux) * TextWidth(labels.text[k]) / 2.0;
    CentredText(canvas, tick.x + out * ux, tick.y + out * uy, labels.text[k]);
  }
  if (title != nullptr) {
    // Beyond the labels, whichever way they stand out from the edge.
    double out = 2 * kLabelOffset + std::fabs(ux) * widest + std::fabs(uy) * kLineHeight;
    CentredText(canvas, edgeMiddle.x + out * ux, edgeMiddle.y + out * uy, title);
  }
}

// The label texts of the table's rows ("rpm" numbers) or columns (pressure
// with its unit, as the graph's legend writes it); empty where the table has
// no label function or it gives no text.
void ReadLabels(const HexTable& table, bool rows, int32_t count, AxisLabels& labels) {
  labels.count = count;
  AxisLabel axis;
  for (int32_t k = 0; k < count; ++k) {
    labels.text[k][0] = '\0';
    if (rows) {
      const char* text = table.RowLabelText(k, axis);
      if (text != nullptr) std::snprintf(labels.text[k], kTextCapacity, "%s", text);
    } else {
      const char* text = table.ColumnLabelText(k, axis);
      if (text != nullptr)
        std::snprintf(labels.text[k], kTextCapacity, "%s %s", text, axis.psi ? "psi" : "In/Hg");
    }
  }
}

// A square mark on a white rim, so that a dark mark stands out on a dark surface.
void Mark(Canvas& canvas, const ScreenPoint& at, ColourValue fill, int32_t half) {
  Point p = ToPoint(at);
  canvas.FillRect(Rect{p.x - half - 1, p.y - half - 1, p.x + half + 2, p.y + half + 2}, kMarkRim);
  canvas.Rectangle(Rect{p.x - half, p.y - half, p.x + half + 1, p.y + half + 1}, fill);
}

// The sides of quadrilateral (c, r) that it draws: each side shared with a
// neighbour is drawn by whichever of the two comes later, which is the line
// that would show if both drew it, and the outer sides by their only owner.
uint32_t OwnEdges(const uint16_t rank[kMaxTableSize][kMaxTableSize], int32_t c, int32_t r,
                  int32_t quadColumns, int32_t quadRows) {
  // Side k joins corner k to corner k + 1 of (c, r), (c + 1, r), (c + 1, r + 1),
  // (c, r + 1): the neighbours across them are (c, r - 1), (c + 1, r),
  // (c, r + 1) and (c - 1, r).
  const int32_t dc[4] = {0, 1, 0, -1}, dr[4] = {-1, 0, 1, 0};
  uint32_t edges = 0;
  for (int32_t k = 0; k < 4; ++k) {
    int32_t nc = c + dc[k], nr = r + dr[k];
    bool outer = nc < 0 || nr < 0 || nc >= quadColumns || nr >= quadRows;
    if (outer || rank[nc][nr] < rank[c][r]) edges |= 1u << k;
  }
  return edges;
}

// Quadrilaterals far to near. A selected cell's mark is drawn as soon as the
// last quadrilateral that has it for a corner is, so nearer parts of the
// surface still hide it.
void PaintQuads(const HexTable& table, const SurfaceProjection& p, Canvas& canvas) {
  int32_t columns = p.Columns(), rows = p.Rows();
  uint8_t left[kMaxTableSize][kMaxTableSize];  // quadrilaterals yet to draw at each corner
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r)
      left[c][r] = static_cast<uint8_t>((c > 0 ? 1 : 0) + (c + 1 < columns ? 1 : 0)) *
                   static_cast<uint8_t>((r > 0 ? 1 : 0) + (r + 1 < rows ? 1 : 0));
  uint16_t rank[kMaxTableSize][kMaxTableSize];  // each quadrilateral's place in the order
  for (int32_t i = 0; i < p.QuadCount(); ++i) {
    int32_t c, r;
    p.QuadAt(i, c, r);
    rank[c][r] = static_cast<uint16_t>(i);
  }
  for (int32_t i = 0; i < p.QuadCount(); ++i) {
    int32_t c, r;
    p.QuadAt(i, c, r);
    double mean = (static_cast<double>(ShownValue(table, c, r)) + ShownValue(table, c + 1, r) +
                   ShownValue(table, c + 1, r + 1) + ShownValue(table, c, r + 1)) / 4;
    ColourValue fill = Shade(RampColour(table, static_cast<float>(mean)), p.Brightness(c, r));
    Point corners[4] = {ToPoint(p.Vertex(c, r)), ToPoint(p.Vertex(c + 1, r)),
                        ToPoint(p.Vertex(c + 1, r + 1)), ToPoint(p.Vertex(c, r + 1))};
    canvas.Polygon(corners, 4, fill, Shade(fill, 0.6), OwnEdges(rank, c, r, columns - 1, rows - 1));
    for (int32_t k = 0; k < 4; ++k) {
      int32_t cc = c + (k == 1 || k == 2), rr = r + (k >= 2);
      if (--left[cc][rr] == 0 && table.IsSelected(cc, rr))
        Mark(canvas, p.Vertex(cc, rr), kSurfaceSelectedColour, kMarkHalf);
    }
  }
}

// A table of one row or one column is a line through its cells, a 1 x 1
// table one point: nothing has an area to fill.
void PaintLine(const HexTable& table, const SurfaceProjection& p, Canvas& canvas) {
  int32_t columns = p.Columns(), rows = p.Rows();
  if (columns == 1 && rows == 1) {
    Mark(canvas, p.Vertex(0, 0),
         table.IsSelected(0, 0) ? kSurfaceSelectedColour : RampColour(table, ShownValue(table, 0, 0)),
         kMarkHalf + 2);
    return;
  }
  int32_t count = columns > rows ? columns : rows;
  for (int32_t k = 0; k + 1 < count; ++k) {
    int32_t c = columns > 1 ? k : 0, r = rows > 1 ? k : 0;
    int32_t nc = columns > 1 ? k + 1 : 0, nr = rows > 1 ? k + 1 : 0;
    float mean = (ShownValue(table, c, r) + ShownValue(table, nc, nr)) / 2;
    canvas.Line(ToPoint(p.Vertex(c, r)), ToPoint(p.Vertex(nc, nr)), RampColour(table, mean));
  }
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r)
      if (table.IsSelected(c, r)) Mark(canvas, p.Vertex(c, r), kSurfaceSelectedColour, kMarkHalf);
}

}  // namespace

void PaintSurface(const HexTable& table, Canvas& canvas, const HexTable* comparison) {
  SurfaceProjection projection;
  projection.Setup(table, table.surface, table.clientWidth, table.clientHeight, comparison);
  if (projection.Empty()) return;
  Floor floor = FloorOf(projection);
  PaintFloor(projection, floor, canvas);
  if (projection.QuadCount() > 0) PaintQuads(table, projection, canvas);
  else PaintLine(table, projection, canvas);

  AxisLabels labels;
  ReadLabels(table, true, projection.Rows(), labels);
  PaintFloorAxis(projection, canvas, labels, true, floor.frontY, "rpm");
  ReadLabels(table, false, projection.Columns(), labels);
  PaintFloorAxis(projection, canvas, labels, false, floor.frontX, nullptr);
  PaintValueAxis(projection, floor, canvas);
  if (comparison != nullptr) PaintWireSurface(projection, *comparison, canvas);
  if (table.overlay) PaintSurfaceOverlay(table, projection, canvas);
}

void PaintWireSurface(const SurfaceProjection& projection, const HexTable& other, Canvas& canvas) {
  int32_t columns = std::min(projection.Columns(), CountWithin(other.columns));
  int32_t rows = std::min(projection.Rows(), CountWithin(other.rows));
  Point line[kMaxTableSize];
  for (int32_t c = 0; c < columns && rows > 1; ++c) {
    for (int32_t r = 0; r < rows; ++r) line[r] = ToPoint(projection.Project(c, r, ShownValue(other, c, r)));
    canvas.Polyline(line, rows, kWireColour);
  }
  for (int32_t r = 0; r < rows && columns > 1; ++r) {
    for (int32_t c = 0; c < columns; ++c) line[c] = ToPoint(projection.Project(c, r, ShownValue(other, c, r)));
    canvas.Polyline(line, columns, kWireColour);
  }
}

}  // namespace korvanel
