// Datalog benchmarks: opening an hour's log (180,000 lines at 50 samples a
// second from the engine model, about 15 MB) beside reading its bytes alone,
// and a map's hit counts and means beside a plain sum over the same columns.
// Counters: the log's bytes and the memory its values hold.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/main_window_setup.h"
#include "app/program.h"
#include "examples/engine_model_maps.h"
#include "host/headless_desktop.h"
#include "platform/file_system.h"
#include "rom/session.h"
#include "table/datalog.h"
#include "table/log_cells.h"

namespace korvanel {
namespace {

namespace fs = std::filesystem;

// The program in the demo folder with demo.bin open, and the hour's log
// written once to the temporary folder.
struct Setting {
  // Runs once, on the first call of TheSetting, and outside the timed loops because each benchmark
  // fetches the setting before its loop starts.
  Setting() {
    const fs::path previous = fs::current_path();
    // The demo folder is the current one only during start-up, so that demo.bin is found by its
    // bare name; the previous folder is put back before the log is written.
    fs::current_path(KORVANEL_DEMO_DIR);
    InstallDesktop(&desktop);
    StartProgram();
    CreateHeadlessMainWindow();
    OpenNamedFile("demo.bin");
    fs::current_path(previous);
    const engine_model::Map low = engine_model::MapOf(Table(kFuelLo)), high = engine_model::MapOf(Table(kFuelHi));
    engine_model::DriveSettings drive;
    drive.samples = 180000;
    // The model asks for a mixture at each pressure and speed, and the cam flag picks which of the
    // two fuel maps answers. At 50 samples a second, 180,000 samples make 3,600 seconds.
    const auto samples = engine_model::Drive(drive, [&](double kpa, double rpm, bool highCam) {
      return (highCam ? high : low).At(kpa, rpm);
    });
    path = (fs::temp_directory_path() / "korvanel-hour.csv").string();
    std::FILE* out = std::fopen(path.c_str(), "w");
    std::fprintf(out, "Time (s),RPM,MAP (kPa),TPS (%%),ECT (C),AFR,VTEC,Ignition,Injector (ms),Battery (V)\n");
    // The fields must keep the header's order. Ignition and injector time are simple functions of
    // speed and pressure: 3000 rpm gives 23.00 and 60 kPa gives 2.000. The battery stays at 13.80.
    for (const auto& s : samples)
      std::fprintf(out, "%.2f,%.0f,%.1f,%.1f,%.1f,%.2f,%d,%.2f,%.3f,%.2f\n", s.time, s.rpm, s.kpa, s.throttle,
                   s.coolant, s.afr, s.highCam ? 1 : 0, 20 + s.rpm / 1000, s.kpa / 30, 13.8);
    // Closing flushes the buffered text, so the size taken next is that of the whole file.
    std::fclose(out);
    bytes = static_cast<int64_t>(fs::file_size(path));
    std::string message;
    // This parsed copy serves the statistics benchmarks. A failed read is only printed here, and
    // the set-up goes on.
    if (!log.Read(path.c_str(), message)) std::fprintf(stderr, "%s\n", message.c_str());
  }
  // Installed by address in the constructor, so it has to live as long as the program uses it; the
  // static in TheSetting keeps it until exit.
  HeadlessDesktop desktop;
  std::string path;
  int64_t bytes = 0;
  Datalog log;
};

Setting& TheSetting() {
  static Setting setting;
  return setting;
}

// The process's highest resident size so far, which never falls. Linux gives it in kilobytes,
// hence the division by 1024 where megabytes are reported.
long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_OpenHourLog(benchmark::State& state) {
  Setting& setting = TheSetting();
  // A log of its own, so that reading again and again leaves the one in the setting untouched for
  // the other benchmarks.
  static Datalog log;
  std::string message;
  // Taken after the setting is built, so the growth counts only what raises the peak above
  // everything the set-up had already used.
  const long before = PeakResidentKb();
  for (auto _ : state) {
    if (!log.Read(setting.path.c_str(), message)) state.SkipWithError(message.c_str());
    benchmark::DoNotOptimize(log.Samples());
  }
  state.counters["lines"] = static_cast<double>(log.Samples());
  state.counters["MB"] = static_cast<double>(setting.bytes) / (1 << 20);
  // Counts four bytes a value: ten columns of 180,000 lines are 7,200,000 bytes, shown as about
  // 6.87.
  state.counters["values_MB"] = static_cast<double>(log.Samples() * log.Columns() * 4) / (1 << 20);
  state.counters["peak_growth_MB"] = static_cast<double>(PeakResidentKb() - before) / 1024;
  state.SetBytesProcessed(state.iterations() * setting.bytes);
}
BENCHMARK(BM_OpenHourLog)->Unit(benchmark::kMillisecond);

// The floor under opening: the same bytes read from the file, nothing parsed.
void BM_ReadHourLogBytes(benchmark::State& state) {
  Setting& setting = TheSetting();
  // Allocated once and kept between runs, so the loop times no allocation. It has room for one
  // byte more than the file holds, and the read is given that same capacity.
  static std::unique_ptr<uint8_t[]> buffer(new uint8_t[static_cast<size_t>(setting.bytes) + 1]);
  for (auto _ : state) {
    int32_t count = 0;
    bool more = false;
    FileError error;
    ReadWholeFile(setting.path.c_str(), buffer.get(), static_cast<int32_t>(setting.bytes) + 1, count, more, error);
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(state.iterations() * setting.bytes);
}
BENCHMARK(BM_ReadHourLogBytes)->Unit(benchmark::kMillisecond);

void BM_HitCountsHourLog(benchmark::State& state) {
  Setting& setting = TheSetting();
  static CellStats stats;
  for (auto _ : state) {
    CountHits(setting.log, Table(kFuelLo), kFuelLo, stats);
    benchmark::DoNotOptimize(stats.placed);
  }
  state.counters["placed"] = static_cast<double>(stats.placed);
}
BENCHMARK(BM_HitCountsHourLog)->Unit(benchmark::kMillisecond);

void BM_MeansHourLog(benchmark::State& state) {
  Setting& setting = TheSetting();
  static CellStats stats;
  for (auto _ : state) {
    // The mixture column is looked up inside the loop, so that lookup is part of the measured
    // time.
    CellMeans(setting.log, Table(kFuelLo), kFuelLo, setting.log.mapping.ColumnOf(LogChannel::Mixture), stats);
    benchmark::DoNotOptimize(stats.placed);
  }
}
BENCHMARK(BM_MeansHourLog)->Unit(benchmark::kMillisecond);

// The floor under the cell statistics: one pass summing the speed and
// pressure columns the placing reads.
void BM_SumTwoColumnsHourLog(benchmark::State& state) {
  Setting& setting = TheSetting();
  const float* speed = setting.log.Column(setting.log.mapping.ColumnOf(LogChannel::Speed));
  const float* pressure = setting.log.Column(setting.log.mapping.ColumnOf(LogChannel::Pressure));
  for (auto _ : state) {
    double sum = 0;
    // Both columns are read for every sample, and the total is handed to DoNotOptimize so that the
    // compiler cannot drop the loop as unused work.
    for (int64_t i = 0; i < setting.log.Samples(); ++i) sum += speed[i] + pressure[i];
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SumTwoColumnsHourLog)->Unit(benchmark::kMillisecond);

void BM_CorrectionHourLog(benchmark::State& state) {
  Setting& setting = TheSetting();
  static CorrectionResult result;
  const char* reason = "";
  for (auto _ : state) {
    // Default settings are built afresh for each pass, while the static result is reused.
    ComputeCorrection(setting.log, Table(kFuelLo), kFuelLo, CorrectionSettings{}, result, reason);
    benchmark::DoNotOptimize(result.used);
  }
}
BENCHMARK(BM_CorrectionHourLog)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvanel
