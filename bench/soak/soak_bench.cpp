// Cycles of the demo through the core and the headless desktop: how many a
// second, and how many bytes each cycle leaves allocated after a warm-up.
#include <benchmark/benchmark.h>

#include "soak_cycle.h"

namespace korvanel::soak {
namespace {

constexpr int kWarmUpCycles = 100;

void BM_DemoSoakCycle(benchmark::State& state) {
  HeadlessDemoSoak soak;
  int cycle = 0, failed = 0;
  for (; cycle < kWarmUpCycles; ++cycle) failed += !soak.Cycle(cycle);
  Gauges start = Measure();
  long long cycles = 0;
  for (auto _ : state) {
    failed += !soak.Cycle(cycle++);
    ++cycles;
  }
  Gauges end = Measure();
  state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
  state.counters["bytes kept/cycle"] =
      static_cast<double>(end.heapBytes - start.heapBytes) / static_cast<double>(cycles);
  state.counters["peak RSS growth KB"] = static_cast<double>(end.peakResidentKb - start.peakResidentKb);
  if (failed) state.SkipWithError("a cycle did not do its work");
}
BENCHMARK(BM_DemoSoakCycle)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvanel::soak

BENCHMARK_MAIN();
