// Speed of the check of the scripts, on the demo's layout followed by a generated layout
// of 100 KB: the check alone (every function read without running it), and the whole of
// what `korvanel-cli check` does before it prints (load, tokenize, the bracket check, the
// start-up run, the check). The target is 20 ms for the check of such a text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/program.h"
#include "host/headless_desktop.h"
#include "script/script_engine.h"

namespace korvanel {
namespace {

constexpr size_t kGeneratedBytes = 100 * 1024;

std::string ReadDemo(const char* name) {
  std::ifstream file(std::string(KORVANEL_DEMO_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Functions as layouts write them: declarations, loops, conditions, built-in calls
// with every kind of argument, calls of script functions, a handler, comments. The
// text gives no problem, so every run of the check does all its work.
std::string GeneratedLayout() {
  std::string text;
  char unit[1024];
  for (int i = 0; text.size() < kGeneratedBytes; ++i) {
    std::snprintf(unit, sizeof unit,
                  "// Unit %d of the generated layout: a map helper and its button.\n"
                  "num v%d = %d;\n"
                  "num f%d(num a, num b) {\n"
                  "  num t = a + b;\n"
                  "  while (t < 20) { t = t + 1; }\n"
                  "  writebyte(0x7000 + %d, t %% 256);\n"
                  "  writeword(0x7100 + a, b);\n"
                  "  if (t > 5) { t = readbyte(0x100 + a); } else { t = gettablevalue(1, 2, 0); }\n"
                  "  settablevalue(1, 2, 0, t);\n"
                  "  CreateBtn(10, 10 + %d, 80, 20, 6, \"g%d\", \"Go\");\n"
                  "  return t + v%d;\n"
                  "}\n"
                  "num g%d() { return f%d(%d, 2); }\n",
                  i, i, i, i, i % 4096, i % 300, i, i, i, i, i);
    text += unit;
  }
  return text;
}

void Load(const std::string& demo, const std::string& generated) {
  Engine().Reset();
  RegisterBuiltins();
  Engine().AppendScriptText(demo.data(), static_cast<int32_t>(demo.size()));
  Engine().AppendScriptText(generated.data(), static_cast<int32_t>(generated.size()));
  Engine().RunScript();
}

struct Texts {
  std::string demo = ReadDemo("autoexec.txt") + ReadDemo("boost.als") + ReadDemo("import.als") +
                     ReadDemo("misc.als") + ReadDemo("revlimits.als");
  std::string generated = GeneratedLayout();
};

const Texts& TheTexts() {
  static const Texts texts;
  return texts;
}

HeadlessDesktop quiet;

void BM_CheckDemoAnd100KB(benchmark::State& state) {
  InstallDesktop(&quiet);
  Load(TheTexts().demo, TheTexts().generated);
  if (Engine().Problems().Total() != 0) {
    state.SkipWithError(Engine().Problems().At(0));
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(Engine().CheckScripts());
  state.counters["tokens"] = Engine().TokenCount();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(TheTexts().demo.size() + TheTexts().generated.size()));
  InstallDesktop(nullptr);
}
BENCHMARK(BM_CheckDemoAnd100KB)->Unit(benchmark::kMillisecond);

// Everything the tool's check does before printing, as one start-up.
void BM_StartUpWithCheckDemoAnd100KB(benchmark::State& state) {
  InstallDesktop(&quiet);
  for (auto _ : state) Load(TheTexts().demo, TheTexts().generated);
  if (Engine().Problems().Total() != 0) state.SkipWithError(Engine().Problems().At(0));
  InstallDesktop(nullptr);
}
BENCHMARK(BM_StartUpWithCheckDemoAnd100KB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvanel

BENCHMARK_MAIN();
