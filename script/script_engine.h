// The script engine: gathers the script text, runs it once at start-up, and
// afterwards runs script functions when the host calls them by name.
//
// PUBLIC SURFACE ONLY: the engine's implementer fills in the private part.
// The rest of the program relies on exactly these declarations.
#pragma once

#include <cstdint>

namespace korvanel {

// Arguments reach a native function as eight zero-terminated texts; a missing
// argument is empty text, never a null pointer.
constexpr int kNativeArgumentCount = 8;
using NativeFunction = double (*)(const char* const* args);

struct ArgumentBlock;  // 64 argument slots of 256 bytes

class ScriptEngine {
 public:
  // Back to the empty engine of program start (no text, no symbols, depth 0).
  void Reset();

  // Adds a function symbol bound to `function`; always true.
  bool RegisterNative(const char* name, NativeFunction function);

  // Loads "autoexec.txt" (created empty when missing), appends every "*.als"
  // file of the current directory and registers "loadscript".
  bool LoadStartupScripts(const char* path);
  bool LoadScriptDirectory();
  bool AppendScriptFile(const char* path);

  // Tokenizes the whole text and runs it once; false while a block executes.
  bool RunScript();

  // Calls every function symbol of `name` in definition order; the last
  // result counts, 0 when the name names nothing. The host passes no arguments.
  double CallFunction(const char* name, ArgumentBlock* arguments = nullptr);

  // End of program: depth back to 0, input closed; symbols stay callable.
  void Teardown();
};

// The one engine of the program.
ScriptEngine& Engine();

// Shorthand for a host call: Engine().CallFunction(name).
double HostCall(const char* name);

}  // namespace korvanel
