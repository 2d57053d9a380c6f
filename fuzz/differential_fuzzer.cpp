// Fuzzes the engine's caches and short-cuts: every input runs once with them and once
// plainly, and the two runs must be observably the same (values, built-in calls with their
// argument texts, symbols, messages, problems, image bytes).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/differential_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t length = size > 0x7fffffff ? 0x7fffffff : static_cast<int32_t>(size);
  const char* text = reinterpret_cast<const char*>(data);
  // A small work limit keeps every input quick, and the cut must fall at the
  // same place both ways.
  const std::string fast = korvanel::differential::Run(text, length, false, 20000);
  const std::string plain = korvanel::differential::Run(text, length, true, 20000);
  if (fast != plain) {
    std::fprintf(stderr, "== with short-cuts ==\n%s\n== plain ==\n%s\n", fast.c_str(), plain.c_str());
    std::abort();
  }
  return 0;
}
