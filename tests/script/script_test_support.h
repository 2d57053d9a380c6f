// Helpers for the script engine tests: a fresh engine per test, script text
// loaded from memory, and a native that records the texts it receives.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/script_engine.h"

namespace korvanel::testing {

struct RecordedCall {
  std::vector<std::string> args;
};

inline std::vector<RecordedCall>& Recorded() {
  static std::vector<RecordedCall> calls;
  return calls;
}

// A native that records its eight texts and returns 42.
inline double RecordArgs(Session*, const char* const* args) {
  RecordedCall call;
  for (int i = 0; i < kNativeArgumentCount; ++i) call.args.emplace_back(args[i]);
  Recorded().push_back(call);
  return 42;
}

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine().Reset();
    Recorded().clear();
  }
  void TearDown() override { Engine().Reset(); }

  // Loads `text` as the whole script and runs it once.
  void Run(const std::string& text) {
    ScriptEngine& engine = Engine();
    engine.AppendScriptText(text.data(), static_cast<int32_t>(text.size()));
    ASSERT_TRUE(engine.RunScript());
    ASSERT_EQ(engine.Depth(), 0);
  }
  static double Call(const char* name) { return HostCall(name); }
};

}  // namespace korvanel::testing
