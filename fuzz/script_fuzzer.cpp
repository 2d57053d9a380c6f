// Fuzzes the script engine: arbitrary text as the whole script, run once at
// start-up, then host calls of a few fixed names, as the program makes them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "script/script_engine.h"

namespace {

using korvanel::Engine;
using korvanel::HostCall;

// Built-ins standing in for the program's: one reads its arguments as the
// real ones do, one calls back into the scripts as table decoding does.
double ReadArguments(korvanel::Session*, const char* const* args) {
  double sum = 0;
  for (int i = 0; i < korvanel::kNativeArgumentCount; ++i) sum += std::atof(args[i]);
  return sum;
}

double CallBack(korvanel::Session*, const char* const* args) { return HostCall("getlofuel") + std::atof(args[0]); }

const char* const kHostNames[] = {"open", "getlofuel", "save", "f", "loop", "close"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  korvanel::ScriptEngine& engine = Engine();
  engine.Reset();
  // Keeps every input quick; nested loops may otherwise multiply passes to
  // billions, which the pass limits allow.
  engine.SetWorkLimit(20000);
  engine.RegisterNative("readbyte", ReadArguments);
  engine.RegisterNative("MsgBox", ReadArguments);
  engine.RegisterNative("decode", CallBack);
  const int32_t length = size > 0x7fffffff ? 0x7fffffff : static_cast<int32_t>(size);
  engine.AppendScriptText(reinterpret_cast<const char*>(data), length);
  engine.RunScript();
  for (const char* name : kHostNames) HostCall(name);
  if (engine.Depth() != 0) std::abort();  // every run must leave no block executing
  engine.Teardown();
  return 0;
}
