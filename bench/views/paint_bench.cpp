// Cost of one paint of a full 32 x 32 table, grid and graph, through a canvas
// that only counts its calls (the painter's own work, without a real device).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "table/table_paint.h"

namespace korvanel {
namespace {

class CountingCanvas : public Canvas {
 public:
  void FillRect(const Rect&, ColourValue) override { ++calls; }
  void RaisedEdgeRightBottom(const Rect&) override { ++calls; }
  void RaisedEdge(const Rect&) override { ++calls; }
  void Text(int, int, const char* text) override { calls += text[0] != 0; }
  void Line(Point, Point, ColourValue) override { ++calls; }
  void Polyline(const Point*, int count, ColourValue) override { calls += count; }
  void Rectangle(const Rect&, ColourValue) override { ++calls; }
  long calls = 0;
};

// Labels formatted on every call, as the image's axis codecs do.
const char* PressureLabel(Session*, int32_t column, AxisLabel& out) {
  static char text[32];
  out.psi = column >= 16;
  std::snprintf(text, sizeof text, "%.1f", column < 0 ? 0.0 : column * 1.5 - 24);
  return text;
}
const char* SpeedLabel(Session*, int32_t row, AxisLabel&) {
  static char text[32];
  std::snprintf(text, sizeof text, "%d", row < 0 ? 0 : 500 + 250 * row);
  return text;
}
double Decode(Session*, int32_t, int32_t, int32_t, int32_t, float raw) { return raw * 4; }

HexTable& FullTable(int32_t viewMode) {
  static HexTable table;
  table.Clear();
  table.SetCodec(TableCodec{PressureLabel, SpeedLabel, Decode, nullptr, nullptr, nullptr});
  table.SetColourRange(0, 1000, 64, 64, 255, 255, 64, 64);
  table.SetSource(0, 32, 32);
  for (int c = 0; c < 32; ++c)
    for (int r = 0; r < 32; ++r) {
      table.cellValues[c][r] = static_cast<float>((c * 37 + r * 11) % 1000);
      table.selected[c][r] = (c + r) % 7 == 0;
    }
  table.viewMode = viewMode;
  table.SetClientSize(1280, 800);
  return table;
}

// Paints the table once per iteration and reports the canvas calls of one paint.
void PaintRepeatedly(benchmark::State& state, const HexTable& table) {
  CountingCanvas canvas;
  for (auto _ : state) {
    Paint(table, canvas);
    benchmark::DoNotOptimize(canvas.calls);
  }
  state.counters["calls/paint"] =
      benchmark::Counter(static_cast<double>(canvas.calls) / state.iterations());
}

void BM_PaintGrid32x32(benchmark::State& state) {
  HexTable& table = FullTable(kGridView);
  PaintRepeatedly(state, table);
}
BENCHMARK(BM_PaintGrid32x32);

void BM_PaintGridWhileDragging(benchmark::State& state) {
  HexTable& table = FullTable(kGridView);
  table.dragStartX = 100;
  table.dragStartY = 50;
  table.dragX = 1500;
  table.dragY = 600;
  PaintRepeatedly(state, table);
}
BENCHMARK(BM_PaintGridWhileDragging);

void BM_PaintGraph32x32(benchmark::State& state) {
  HexTable& table = FullTable(kGraphView);
  PaintRepeatedly(state, table);
}
BENCHMARK(BM_PaintGraph32x32);

}  // namespace
}  // namespace korvanel
