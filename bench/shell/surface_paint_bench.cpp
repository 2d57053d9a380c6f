// How fast the Qt shell paints a 32 x 32 table as a 3D surface into a 1280 x 800
// image, at the opening view and while a drag turns it.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "bench/views/surface_bench_table.h"
#include "shell/gui_font.h"
#include "shell/qt_canvas.h"
#include "table/surface_view.h"

namespace korvanel {
namespace {

void PaintSurfaceInto(benchmark::State& state, bool turning) {
  HexTable& table = bench::SurfaceTable();
  QImage image(1280, 800, QImage::Format_RGB32);
  float yaw = table.surface.yaw;
  for (auto _ : state) {
    if (turning) {
      table.surface.yaw = yaw;
      yaw = yaw > 179 ? -180 : yaw + 0.5f;
    }
    image.fill(Qt::lightGray);
    QPainter painter(&image);
    QtCanvas canvas(painter);
    PaintSurface(table, canvas);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_PaintSurface32x32(benchmark::State& state) { PaintSurfaceInto(state, false); }
void BM_PaintSurfaceTurning32x32(benchmark::State& state) { PaintSurfaceInto(state, true); }
BENCHMARK(BM_PaintSurface32x32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSurfaceTurning32x32)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvanel

int main(int argc, char** argv) {
  // The benchmark paints off screen; a display is not needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  korvanel::CreateGuiFont();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
