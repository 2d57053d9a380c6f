// Benchmarks of File > Open (read, "open", the map questions and the decoding
// of four 32 x 32 tables, about 6,000 host calls), of the status line of a
// cell, and of File > Save.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/comparison.h"
#include "app/program.h"
#include "app/status_text.h"
#include "host/headless_desktop.h"
#include "platform/file_system.h"
#include "rom/rom_image.h"
#include "table/hex_table.h"

namespace korvanel {
namespace {

constexpr char kScript[] = R"(
num open() { return 0; }
num getlofuelx() { return 32; }
num getlofuely() { return 32; }
num gethifuelx() { return 32; }
num gethifuely() { return 32; }
num getloign() { return 1024; }
num gethiign() { return 2048; }
num getlofuel() { return 4096; }
num gethifuel() { return 8192; }
)";

// Every open-file dialog answers with the benchmark's image.
class FixedDesktop : public HeadlessDesktop {
 public:
  bool ChooseOpenFile(char* path, int capacity) override {
    std::snprintf(path, static_cast<size_t>(capacity), "image.bin");
    return true;
  }
};

FixedDesktop desktop;

struct Setting {
  Setting() {
    char pattern[] = "/tmp/korvanel-bench-XXXXXX";
    directory = ::mkdtemp(pattern);
    std::filesystem::current_path(directory);
    std::ofstream("autoexec.txt") << kScript;
    std::vector<char> image(kImageSize);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 31 + 7);
    std::ofstream("image.bin", std::ios::binary).write(image.data(), kImageSize);
    InstallDesktop(&desktop);
    StartProgram();
  }
  ~Setting() {
    EndProgram();
    std::filesystem::remove_all(directory);
  }
  std::filesystem::path directory;
};

Setting& TheSetting() {
  static Setting setting;
  return setting;
}

void BM_Open(benchmark::State& state) {
  TheSetting();
  for (auto _ : state) benchmark::DoNotOptimize(Image().Open());
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

// The decoding alone: the host calls of the four tables' cells.
void BM_PopulateTables(benchmark::State& state) {
  TheSetting();
  Image().Open();
  for (auto _ : state) PopulateTables();
}
BENCHMARK(BM_PopulateTables)->Unit(benchmark::kMicrosecond);

// File > Compare With...: reading a second image and decoding its four maps
// with the same scripts, while the first stays open.
void BM_CompareWith(benchmark::State& state) {
  TheSetting();
  Image().Open();
  for (auto _ : state) benchmark::DoNotOptimize(TheComparison().Load("image.bin"));
  TheComparison().Stop();
}
BENCHMARK(BM_CompareWith)->Unit(benchmark::kMicrosecond);

// The status line of the cell under the mouse: its labels, and the value a
// save would leave, found by encoding the table and decoding the cell again
// with the image and the table put back as they were.
void BM_StatusTextOfAFuelCell(benchmark::State& state) {
  TheSetting();
  Image().Open();
  char text[kStatusCapacity];
  for (auto _ : state) {
    FormatCellStatus(Table(kFuelLo), 3, 5, text, sizeof text);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_StatusTextOfAFuelCell)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state) {
  TheSetting();
  Image().Open();
  for (auto _ : state) Image().Save();
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

// The file part of a save: temporary file, flush, rename, directory flush.
void BM_SaveFileHead(benchmark::State& state) {
  TheSetting();
  SaveMethod used;
  FileError error;
  for (auto _ : state)
    benchmark::DoNotOptimize(SaveFileHead("image.bin", Image().data, kImageSize, used, error));
}
BENCHMARK(BM_SaveFileHead)->Unit(benchmark::kMicrosecond);

// The two ways of saving side by side: a file that is renamed over, and the
// same image in a sparse gigabyte, which is written in place (its head only).
void BM_SaveByRename(benchmark::State& state) {
  TheSetting();
  SaveMethod used = SaveMethod::None;
  FileError error;
  for (auto _ : state) SaveFileHead("image.bin", Image().data, kImageSize, used, error);
  if (used != SaveMethod::Rename) state.SkipWithError("image.bin was not saved by rename");
}
BENCHMARK(BM_SaveByRename)->Unit(benchmark::kMicrosecond);

void BM_SaveSparseGigabyteInPlace(benchmark::State& state) {
  TheSetting();
  int file = ::open("sparse.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0 || ::ftruncate(file, off_t{1} << 30) != 0) state.SkipWithError("no sparse file");
  if (file >= 0) ::close(file);
  SaveMethod used = SaveMethod::None;
  FileError error;
  for (auto _ : state) SaveFileHead("sparse.bin", Image().data, kImageSize, used, error);
  if (used != SaveMethod::InPlace) state.SkipWithError("sparse.bin was not saved in place");
  ::unlink("sparse.bin");
}
BENCHMARK(BM_SaveSparseGigabyteInPlace)->Unit(benchmark::kMicrosecond);

// What a save cannot do without: one write of the image, flushed to disk.
void BM_WriteAndFlushOnly(benchmark::State& state) {
  TheSetting();
  for (auto _ : state) {
    int file = ::open("plain.bin", O_WRONLY | O_CREAT, 0644);
    benchmark::DoNotOptimize(::write(file, Image().data, kImageSize));
    ::fsync(file);
    ::close(file);
  }
}
BENCHMARK(BM_WriteAndFlushOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvanel

BENCHMARK_MAIN();
