// Speed of the script engine beside Lua 5.4 doing the same work in the same process: host
// calls (a getter, the getter named from a fresh buffer, four number arguments), a script's
// call with four arguments, a 4,096-pass loop, recursion, tokenizing, and the work budget.
//
// Run with --instructions [ROW] under callgrind for instruction counts per call of each
// row (valgrind --tool=callgrind script_bench --instructions), where the machine is too
// noisy for times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "script/calls.h"
#include "script/script_engine.h"
#include "script/tokenizer.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KORVANEL_HAVE_CALLGRIND 1
#endif

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace korvanel {
namespace {

// 100 other symbols in front of the functions: variables and functions.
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

// fib written for this language: a "return" inside an "if" stores the value
// but does not end the body, so the other case goes under "else"; and
// parameters are global variables, so every call of fib leaves n as it found
// it: fib(n - 1) returns with n one less, fib(n - 1) once more then computes
// fib of the original n - 2 and returns with n two less, which the last term
// puts back.
const std::string kScript = OtherSymbols(false) +
                            "num getlofuel() { return 4096; }\n"
                            "num i;\n"
                            "num loop() { i = 0; while (i < 4096) { i = i + 1; } return i; }\n"
                            "num f4(num a, num b, num c, num d) { return a + b + c + d; }\n"
                            "num callf4() { return f4(3, 5, 7, 2); }\n"
                            "num n;\n"
                            "num fib(num n) { if (n < 2) return n;"
                            " else return fib(n - 1) + fib(n - 1) + 0 * (n = n + 2); }\n"
                            "num fib20() { return fib(20); }\n"
                            "num s; num p; num q;\n"
                            "num nested() { s = 0; for (p = 0; p < 3000; p++)"
                            " for (q = 0; q < 3000; q++) s = s + 1; return s; }\n"
                            "num runaway() { while (1) { while (1) { while (1) { s = s + 1; } } } }\n";

const std::string kLuaScript = OtherSymbols(true) +
                               "function getlofuel() return 4096 end\n"
                               "i = 0\n"
                               "function loop() i = 0 while i < 4096 do i = i + 1 end return i end\n"
                               "function looplocal() local j = 0 while j < 4096 do j = j + 1 end "
                               "return j end\n"
                               "function f4(a, b, c, d) return a + b + c + d end\n"
                               "function callf4() return f4(3, 5, 7, 2) end\n"
                               "function fib(n) if n < 2 then return n end "
                               "return fib(n - 1) + fib(n - 2) end\n"
                               "function fib20() return fib(20) end\n";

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

// The name copied into one of many buffers in turn, as a host that builds
// each name anew would pass it: no buffer's address is seen twice in a row.
struct FreshNames {
  char buffers[256][16];
  unsigned next = 0;
  const char* Copy(const char* name) {
    char* b = buffers[next++ & 255];
    std::memcpy(b, name, std::strlen(name) + 1);
    benchmark::DoNotOptimize(b);
    return b;
  }
};
FreshNames freshNames;

ArgumentBlock hostArguments;

// Four number arguments, as the host passes them.
template <typename Block>
double CallF4With(Block& block) {
  if constexpr (requires { block.AddNumber(1.0); }) {
    block.Clear();
    block.AddNumber(3);
    block.AddNumber(5);
    block.AddNumber(7);
    block.AddNumber(2);
  } else {
    // An engine whose arguments are texts only: the host writes them.
    block.count = 4;
    const double values[] = {3, 5, 7, 2};
    for (int k = 0; k < 4; ++k) std::snprintf(block.slots[k], sizeof block.slots[k], "%g", values[k]);
  }
  return Engine().CallFunction("f4", &block);
}

double EngineCallF4() { return CallF4With(hostArguments); }

double LuaCallF4(lua_State* L) {
  lua_getglobal(L, "f4");
  lua_pushnumber(L, 3);
  lua_pushnumber(L, 5);
  lua_pushnumber(L, 7);
  lua_pushnumber(L, 2);
  lua_call(L, 4, 1);
  const double v = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return v;
}

// One row of the table: the same work done by the engine and by Lua, with the result both must give.
struct Row {
  const char* name;
  double (*engine)();
  double (*lua)(lua_State*);
  double expected;
};

const Row kRows[] = {
    {"Getter", [] { return HostCall("getlofuel"); }, [](lua_State* L) { return LuaCall(L, "getlofuel"); },
     4096},
    {"GetterFreshName", [] { return HostCall(freshNames.Copy("getlofuel")); },
     [](lua_State* L) { return LuaCall(L, freshNames.Copy("getlofuel")); }, 4096},
    {"HostCall4Numbers", EngineCallF4, LuaCallF4, 17},
    {"ScriptCallsF4", [] { return HostCall("callf4"); }, [](lua_State* L) { return LuaCall(L, "callf4"); },
     17},
    {"WhileLoop4096", [] { return HostCall("loop"); }, [](lua_State* L) { return LuaCall(L, "loop"); }, 4096},
    {"Fib20", [] { return HostCall("fib20"); }, [](lua_State* L) { return LuaCall(L, "fib20"); }, 6765},
};

void EngineRow(benchmark::State& state, const Row* row) {
  StartEngine();
  for (auto _ : state) benchmark::DoNotOptimize(row->engine());
  if (row->engine() != row->expected) state.SkipWithError("wrong result");
}

void LuaRow(benchmark::State& state, const Row* row) {
  lua_State* L = StartLua();
  for (auto _ : state) benchmark::DoNotOptimize(row->lua(L));
  if (row->lua(L) != row->expected) state.SkipWithError("wrong result");
}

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

// The work budget of one action: an ordinary 3000 x 3000 nested loop must
// finish inside it, and a loop that never ends stops at its end.
void BM_Action3000By3000Loop(benchmark::State& state) {
  StartEngine();
  double result = 0;
  for (auto _ : state) {
    ScriptAction action;
    result = HostCall("nested");
  }
  if (result != 9000000) state.SkipWithError("the loop did not finish");
}
BENCHMARK(BM_Action3000By3000Loop)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_ActionRunawayEnds(benchmark::State& state) {
  StartEngine();
  for (auto _ : state) {
    ScriptAction action;
    HostCall("runaway");
  }
}
BENCHMARK(BM_ActionRunawayEnds)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Keeps the median of each benchmark's repetitions for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
      times[run.run_name.function_name] = run.GetAdjustedRealTime();
      if (run.counters.count("bytes_per_second"))
        rates[run.run_name.function_name] = run.counters.at("bytes_per_second");
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times, rates;
};

// Instruction counts per call of each row, one callgrind dump per side.
int CountInstructions(const char* only) {
#ifdef KORVANEL_HAVE_CALLGRIND
  StartEngine();
  lua_State* L = StartLua();
  for (const Row& row : kRows) {
    if (only != nullptr && std::strcmp(only, row.name) != 0) continue;
    const int calls = std::strcmp(row.name, "Fib20") == 0 || std::strcmp(row.name, "WhileLoop4096") == 0
                          ? 20 : 20000;
    for (int side = 0; side < 2; ++side) {
      for (int k = 0; k < 10; ++k) side == 0 ? row.engine() : row.lua(L);  // warm
      CALLGRIND_ZERO_STATS;
      for (int k = 0; k < calls; ++k) benchmark::DoNotOptimize(side == 0 ? row.engine() : row.lua(L));
      const std::string label = std::string(row.name) + (side == 0 ? " engine " : " lua ") + std::to_string(calls);
      CALLGRIND_DUMP_STATS_AT(label.c_str());
    }
  }
  return 0;
#else
  (void)only;
  std::fprintf(stderr, "built without valgrind/callgrind.h\n");
  return 1;
#endif
}

}  // namespace
}  // namespace korvanel

int main(int argc, char** argv) {
  using korvanel::kRows;
  if (argc > 1 && std::string(argv[1]) == "--instructions")
    return korvanel::CountInstructions(argc > 2 ? argv[2] : nullptr);
  for (const korvanel::Row& row : kRows) {
    benchmark::RegisterBenchmark((std::string("BM_") + row.name + "_Engine").c_str(), korvanel::EngineRow, &row);
    benchmark::RegisterBenchmark((std::string("BM_") + row.name + "_Lua").c_str(), korvanel::LuaRow, &row);
  }
  // Nine repetitions of each, interleaved at random with the others, unless
  // the command line asks otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=9";
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  bool given = false;
  for (int i = 1; i < argc; ++i) given |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  if (!given) args.push_back(repetitions.data());
  args.push_back(interleave.data());
  args.push_back(aggregates.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  korvanel::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios in this run, medians of interleaved repetitions (engine time / Lua time):\n");
  for (const korvanel::Row& row : kRows) {
    const std::string e = std::string("BM_") + row.name + "_Engine";
    const std::string l = std::string("BM_") + row.name + "_Lua";
    if (!reporter.times.count(e) || !reporter.times.count(l) || reporter.times[l] == 0) continue;
    std::printf("  %-18s %.2f\n", row.name, reporter.times[e] / reporter.times[l]);
  }
  if (reporter.rates.count("BM_Tokenize128K"))
    std::printf("  tokenizing 128 KB: %.0f MB/s\n", reporter.rates["BM_Tokenize128K"] / 1e6);
  return 0;
}
