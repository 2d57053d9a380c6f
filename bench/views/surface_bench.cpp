// Cost of the 3D view's core work on a 32 x 32 table: the projection with its
// depth sort alone, and a whole paint through a canvas that only counts calls.
#include <benchmark/benchmark.h>

#include "bench/views/surface_bench_table.h"
#include "table/surface_view.h"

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
  void Polygon(const Point*, int count, ColourValue, ColourValue, uint32_t) override {
    calls += count;
  }
  long calls = 0;
};

// Projection and painter's sort, turning a little every time as a drag does.
void BM_SurfaceProjectAndSort32x32(benchmark::State& state) {
  HexTable& table = bench::SurfaceTable();
  SurfaceProjection projection;
  float yaw = 0;
  for (auto _ : state) {
    table.surface.yaw = yaw;
    yaw = yaw > 179 ? -180 : yaw + 0.5f;
    projection.Setup(table, table.surface, 1280, 800);
    benchmark::DoNotOptimize(projection.QuadCount());
  }
}
BENCHMARK(BM_SurfaceProjectAndSort32x32)->Unit(benchmark::kMicrosecond);

void BM_SurfacePaintCounted32x32(benchmark::State& state) {
  HexTable& table = bench::SurfaceTable();
  CountingCanvas canvas;
  for (auto _ : state) {
    canvas.calls = 0;
    PaintSurface(table, canvas);
    benchmark::DoNotOptimize(canvas.calls);
  }
  state.counters["calls"] = static_cast<double>(canvas.calls);
}
BENCHMARK(BM_SurfacePaintCounted32x32)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvanel
