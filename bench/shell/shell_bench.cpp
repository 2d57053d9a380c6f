// How fast the Qt shell paints a 32 x 32 table as a grid and as a graph, and
// how long the program takes from start-up to its first painted window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/main_menu.h"
#include "app/main_window_setup.h"
#include "app/program.h"
#include "rom/rom_image.h"
#include "rom/string_pool.h"
#include "script/script_engine.h"
#include "shell/cell_pictures.h"
#include "shell/gui_font.h"
#include "shell/main_window.h"
#include "shell/qt_canvas.h"
#include "shell/shell_application.h"
#include "table/table_paint.h"
#include "table/table_window.h"

namespace korvanel {
namespace {

const char* RowLabel(Session*, int32_t row, AxisLabel&) {
  static char text[16];
  if (row < 0) return "RPM";
  std::snprintf(text, sizeof text, "%d", 600 + 250 * row);
  return text;
}
const char* ColumnLabel(Session*, int32_t column, AxisLabel& out) {
  static char text[16];
  out.psi = column >= 16;
  if (column < 0) return "in/Hg";
  std::snprintf(text, sizeof text, "%.2f", column < 16 ? 20.0 - column : column - 15.0);
  return text;
}
double Stored(Session*, int32_t, int32_t, int32_t, int32_t, float raw) { return raw; }

// A 32 x 32 table with every label, a spread of values and a few selected cells.
HexTable& FullTable(int32_t viewMode) {
  static HexTable table;
  TableCodec codec;
  codec.ColumnLabel = ColumnLabel;
  codec.RowLabel = RowLabel;
  codec.DecodeCell = Stored;
  table.SetCodec(codec);
  table.SetColourRange(0.0f, 1000.0f, 64, 64, 255, 255, 64, 64);
  table.SetSource(0, 32, 32);
  for (int c = 0; c < 32; ++c)
    for (int r = 0; r < 32; ++r) {
      table.SetValue(c, r, 100.0f + 25.0f * c + 12.5f * r);
      table.SetSelected(c, r, (c + r) % 7 == 0);
    }
  table.viewMode = viewMode;
  table.SetClientSize(1280, 800);
  return table;
}

// How the grid's cells are drawn: from the pictures kept since the paint
// before (every repaint after the first), from pictures made during the
// paint (the first paint of new values), or directly.
enum class Cells { Kept, MadeNow, Direct };

// One paint per iteration, the background filled first.
void PaintInto(benchmark::State& state, int32_t viewMode, Cells cells) {
  HexTable& table = FullTable(viewMode);
  QImage image(1280, 800, QImage::Format_RGB32);
  CellPictures pictures;
  for (auto _ : state) {
    if (cells == Cells::MadeNow) pictures.Clear();
    image.fill(Qt::lightGray);
    QPainter painter(&image);
    QtCanvas canvas(painter, cells == Cells::Direct ? nullptr : &pictures);
    Paint(table, canvas);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_PaintGrid32x32(benchmark::State& state) { PaintInto(state, kGridView, Cells::Kept); }
void BM_PaintGrid32x32FirstPaint(benchmark::State& state) {
  PaintInto(state, kGridView, Cells::MadeNow);
}
void BM_PaintGrid32x32Direct(benchmark::State& state) {
  PaintInto(state, kGridView, Cells::Direct);
}
void BM_PaintGraph32x32(benchmark::State& state) { PaintInto(state, kGraphView, Cells::Kept); }
// The grid compared with another table where every fifth cell differs: each of
// those carries its corner mark.
void BM_PaintGrid32x32WithDifferenceMarks(benchmark::State& state) {
  HexTable& table = FullTable(kGridView);
  static HexTable compared;
  compared.SetSource(0, 32, 32);
  for (int c = 0; c < 32; ++c)
    for (int r = 0; r < 32; ++r)
      compared.cellValues[c][r] = table.cellValues[c][r] + ((c * 32 + r) % 5 == 0 ? 1.0f : 0.0f);
  table.compared = &compared;
  PaintInto(state, kGridView, Cells::Kept);
  table.compared = nullptr;
}
BENCHMARK(BM_PaintGrid32x32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintGrid32x32WithDifferenceMarks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintGrid32x32FirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintGrid32x32Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintGraph32x32)->Unit(benchmark::kMillisecond);

constexpr const char* kLayout = R"(
num getmapscl() { return 0x6000; }
num getmapsen() { return 1.75; }
num getlorpm() { return 0x6020; }
num gethirpm() { return 0x6040; }
num getlofuelx() { return 32; }
num getlofuely() { return 32; }
num gethifuelx() { return 32; }
num gethifuely() { return 32; }
num getlofuel() { return 0x6100; }
num gethifuel() { return 0x6600; }
num getloign() { return 0x6B00; }
num gethiign() { return 0x7000; }
)";

class OpenAnswer : public QtDesktop {
 public:
  QString file;

 protected:
  QString RunFileDialog(bool, const QString&) override { return file; }
};

// Scripts, the main window, an image with four 32 x 32 maps, the first paint.
void BM_StartUpToFirstPaintedWindow(benchmark::State& state) {
  QTemporaryDir folder;
  QString previous = QDir::currentPath();
  QDir::setCurrent(folder.path());
  QFile script(folder.filePath("autoexec.txt"));
  script.open(QIODevice::WriteOnly);
  script.write(kLayout);
  script.close();
  QByteArray bytes(32768, '\0');
  for (int i = 0x6000; i < 0x7500; ++i) bytes[i] = static_cast<char>(20 + i % 180);
  QFile image(folder.filePath("map.bin"));
  image.open(QIODevice::WriteOnly);
  image.write(bytes);
  image.close();
  OpenAnswer desktop;
  desktop.file = folder.filePath("map.bin");
  InstallDesktop(&desktop);
  for (auto _ : state) {
    Engine().Reset();
    Strings().Reset();
    ResetShell();
    TableWindows().Reset();
    StartProgram();
    auto* window = new MainWindow(desktop);
    window->show();
    window->RunMenuCommand(kOpenCommand);
    window->repaint();
    QWidget* table = window->tableWidget(kFuelLo);
    table->repaint();
    benchmark::DoNotOptimize(table);
    state.PauseTiming();
    EndProgram();
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  InstallDesktop(nullptr);
  QDir::setCurrent(previous);
}
BENCHMARK(BM_StartUpToFirstPaintedWindow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvanel

int main(int argc, char** argv) {
  // The benchmarks paint off screen; a display is not needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  korvanel::ShellApplication application(argc, argv);
  // Opening images keeps recent files: in a folder of the run's own.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  korvanel::CreateGuiFont();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
