// Twenty thousand cycles of the demo through the core and the headless desktop:
// memory and open files stay where they were after the warm-up.
#include <gtest/gtest.h>

#include "soak_cycle.h"

namespace korvanel::soak {
namespace {

// A sanitizer build runs a short soak: its memory is not measured (see Gauges).
constexpr int kCycles = kMemoryIsMeasurable ? 20000 : 1000;
// The warm-up fills the desktop's logs to their length: the detail log keeps
// 256 lines and gets about one every five cycles (the "set to -6.00" line of a
// key press at the bottom of an ignition map).
constexpr int kWarmUpCycles = kMemoryIsMeasurable ? 2000 : 200;
constexpr long kAllowedPeakGrowthKb = 1024;
// Far below one byte a cycle: what is still allocated now and then (a log
// that has reached its length, a string that grew) stays within this.
constexpr long long kAllowedHeapGrowth = 16 * 1024;

TEST(CoreSoakTest, MemoryAndFilesStayFlatOverManyCycles) {
  HeadlessDemoSoak soak;
  int failed = 0;
  for (int i = 0; i < kWarmUpCycles; ++i) failed += !soak.Cycle(i);
  Gauges start = Measure();
  for (int i = kWarmUpCycles; i < kCycles; ++i) failed += !soak.Cycle(i);
  Gauges end = Measure();

  EXPECT_EQ(failed, 0) << "cycles whose steps did not all do their work";
  EXPECT_EQ(end.openFiles, start.openFiles);
  if (kMemoryIsMeasurable) {
    EXPECT_LT(end.peakResidentKb - start.peakResidentKb, kAllowedPeakGrowthKb)
        << "peak resident set after the warm-up: " << start.peakResidentKb << " KB, at the end "
        << end.peakResidentKb << " KB";
    EXPECT_LT(end.heapBytes - start.heapBytes, kAllowedHeapGrowth)
        << "heap in use after the warm-up: " << start.heapBytes << " bytes, at the end "
        << end.heapBytes;
  }
}

// The gauges themselves see what they should: a file held open and (where
// memory is measured) a kept allocation show.
TEST(CoreSoakTest, GaugesSeeKeptMemoryAndOpenFiles) {
  Gauges before = Measure();
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  auto* kept = new char[1 << 20];
  for (int i = 0; i < (1 << 20); i += 4096) kept[i] = 1;
  // Handed to a volatile, so that the compiler must make the allocation
  // (Clang otherwise leaves out one that is freed unread).
  static char* volatile escaped = nullptr;
  escaped = kept;
  Gauges during = Measure();
  EXPECT_EQ(during.openFiles, before.openFiles + 1);
  if (kMemoryIsMeasurable) {
    EXPECT_GE(during.heapBytes - before.heapBytes, 1 << 20);
  }
  delete[] kept;
  std::fclose(file);
  EXPECT_EQ(Measure().openFiles, before.openFiles);
}

}  // namespace
}  // namespace korvanel::soak
