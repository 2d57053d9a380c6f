// Speed of the script engine beside Lua 5.4 doing the same work: a host call of
// a getter, a 4,096-pass while loop, and tokenizing a 128 KB script.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "script/script_engine.h"
#include "script/tokenizer.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace korvanel {
namespace {

// 100 other symbols in front of the getter: variables and functions.
std::string OtherSymbols(bool lua) {
  std::string text;
  for (int i = 0; i < 50; ++i) {
    const std::string n = std::to_string(i);
    text += lua ? "v" + n + " = " + n + "\n" : "num v" + n + " = " + n + ";\n";
    text += lua ? "function f" + n + "() return " + n + " end\n"
                : "num f" + n + "() { return " + n + "; }\n";
  }
  return text;
}

const std::string kScript = OtherSymbols(false) +
                            "num getlofuel() { return 4096; }\n"
                            "num i;\n"
                            "num loop() { i = 0; while (i < 4096) { i = i + 1; } return i; }\n";

const std::string kLuaScript = OtherSymbols(true) +
                               "function getlofuel() return 4096 end\n"
                               "i = 0\n"
                               "function loop() i = 0 while i < 4096 do i = i + 1 end return i end\n"
                               "function looplocal() local j = 0 while j < 4096 do j = j + 1 end "
                               "return j end\n";

void StartEngine() {
  static bool started = false;
  if (started) return;
  started = true;
  Engine().Reset();
  Engine().AppendScriptText(kScript.data(), static_cast<int32_t>(kScript.size()));
  Engine().RunScript();
}

lua_State* StartLua() {
  static lua_State* L = nullptr;
  if (L != nullptr) return L;
  L = luaL_newstate();
  luaL_openlibs(L);
  if (luaL_dostring(L, kLuaScript.c_str()) != LUA_OK) std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
  return L;
}

double LuaCall(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  lua_call(L, 0, 1);
  const double v = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return v;
}

void BM_HostCallGetter_Engine(benchmark::State& state) {
  StartEngine();
  for (auto _ : state) benchmark::DoNotOptimize(HostCall("getlofuel"));
  if (HostCall("getlofuel") != 4096) state.SkipWithError("wrong result");
}
BENCHMARK(BM_HostCallGetter_Engine);

void BM_HostCallGetter_Lua(benchmark::State& state) {
  lua_State* L = StartLua();
  for (auto _ : state) benchmark::DoNotOptimize(LuaCall(L, "getlofuel"));
  if (LuaCall(L, "getlofuel") != 4096) state.SkipWithError("wrong result");
}
BENCHMARK(BM_HostCallGetter_Lua);

void BM_WhileLoop_Engine(benchmark::State& state) {
  StartEngine();
  for (auto _ : state) benchmark::DoNotOptimize(HostCall("loop"));
  if (HostCall("loop") != 4096) state.SkipWithError("wrong result");
}
BENCHMARK(BM_WhileLoop_Engine);

void BM_WhileLoop_Lua(benchmark::State& state) {
  lua_State* L = StartLua();
  for (auto _ : state) benchmark::DoNotOptimize(LuaCall(L, "loop"));
  if (LuaCall(L, "loop") != 4096) state.SkipWithError("wrong result");
}
BENCHMARK(BM_WhileLoop_Lua);

void BM_WhileLoop_LuaLocal(benchmark::State& state) {
  lua_State* L = StartLua();
  for (auto _ : state) benchmark::DoNotOptimize(LuaCall(L, "looplocal"));
}
BENCHMARK(BM_WhileLoop_LuaLocal);

// A 128 KB script made of lines like the ones real map scripts hold.
std::string TokenizerText() {
  const std::string piece =
      "// where the low cam fuel map lies\n"
      "num getlofuel() { return 0x5A00; }\n"
      "num lofuel = readbyte(0x3F12) * 16 + 4;\n"
      "void open() { if (lofuel >= 12) { MsgBox(\"Fuel map found\", \"\"); } else lofuel = 0; }\n"
      "num scale(num x, string s) { while (x < 4096) { x = x * 2; } return x; }\n";
  std::string text;
  while (text.size() + piece.size() <= 131071) text += piece;
  return text;
}

TokenStore benchStore;

void BM_Tokenize128K(benchmark::State& state) {
  const std::string text = TokenizerText();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Tokenize(text.data(), static_cast<int32_t>(text.size()), benchStore));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.counters["tokens"] = benchStore.count;
}
BENCHMARK(BM_Tokenize128K);

// Keeps the fastest repetition of each benchmark, so that the ratios printed
// at the end compare the two sides at their least disturbed on a shared machine.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      const double time = run.GetAdjustedRealTime();
      if (!times.count(name) || time < times[name]) {
        times[name] = time;
        if (run.counters.count("bytes_per_second"))
          rates[name] = run.counters.at("bytes_per_second");
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times, rates;
};

}  // namespace
}  // namespace korvanel

int main(int argc, char** argv) {
  // Five repetitions of each unless the command line asks otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  bool given = false;
  for (int i = 1; i < argc; ++i) given |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  if (!given) args.push_back(repetitions.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  korvanel::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* a, const char* b) {
    if (!reporter.times.count(a) || !reporter.times.count(b) || reporter.times[b] == 0) return -1.0;
    return reporter.times[a] / reporter.times[b];
  };
  std::printf("\nRatios in this run, fastest repetition of each side "
              "(engine time / Lua time; below 1 means faster):\n");
  std::printf("  host call of a getter, 100 other symbols: %.2f (target <= 1)\n",
              ratio("BM_HostCallGetter_Engine", "BM_HostCallGetter_Lua"));
  std::printf("  4,096-pass while loop, global variable:  %.2f (target <= 3)\n",
              ratio("BM_WhileLoop_Engine", "BM_WhileLoop_Lua"));
  std::printf("  the same loop against Lua with a local:   %.2f\n",
              ratio("BM_WhileLoop_Engine", "BM_WhileLoop_LuaLocal"));
  if (reporter.rates.count("BM_Tokenize128K"))
    std::printf("  tokenizing 128 KB: %.0f MB/s (target >= 200)\n",
                reporter.rates["BM_Tokenize128K"] / 1e6);
  return 0;
}
