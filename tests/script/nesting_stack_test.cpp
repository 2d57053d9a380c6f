// The deepest nesting every engine limit allows runs on a thread with a 1 MB machine stack,
// the stack a program's main thread gets on Windows.
#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "script/expressions.h"
#include "script_test_support.h"

namespace korvanel::testing {
namespace {

constexpr size_t kOneMegabyte = size_t{1} << 20;
// The engine's share of it: the rest is left to the host's own frames below
// the script call and to the built-ins a script calls at its deepest.
constexpr size_t kEngineShare = kOneMegabyte / 4 * 3;

// AddressSanitizer puts guard zones around every frame's variables, so its
// frames are larger than the program's as it ships; the cases still run to the
// deepest nesting there, but the share is held only without it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFramesAsShipped = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFramesAsShipped = false;
#else
constexpr bool kFramesAsShipped = true;
#endif
#else
constexpr bool kFramesAsShipped = true;
#endif

// Runs `work` on a new thread whose stack is exactly `stackBytes` (with the
// system's guard page below it, so an overflow is a crash, never a silent
// write into other memory). The stack is filled with a pattern first; the
// return value is how many bytes of it the work touched.
class StackThread {
 public:
  static size_t Run(size_t stackBytes, const std::function<void()>& work) {
    StackThread self{work, stackBytes};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackBytes);
    pthread_t thread;
    if (pthread_create(&thread, &attr, &StackThread::Main, &self) != 0) {
      pthread_attr_destroy(&attr);
      ADD_FAILURE() << "no thread with a stack of " << stackBytes << " bytes";
      return 0;
    }
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    return self.used;
  }

 private:
  StackThread(const std::function<void()>& w, size_t bytes) : work(w), stackBytes(bytes) {}

  static void* Main(void* arg) {
    auto* self = static_cast<StackThread*>(arg);
    self->Paint();
    self->work();
    self->Measure();
    return nullptr;
  }

  // The part of the stack below this frame, painted from its lowest byte up
  // to a little below the current frame.
  // The stack below the frames in use is read and written as plain memory.
  __attribute__((noinline, no_sanitize_address)) void Paint() {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    void* base = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
    low = static_cast<unsigned char*>(base) + 4096;  // clear of any guard page
    top = static_cast<unsigned char*>(__builtin_frame_address(0)) - 4096;
    for (volatile unsigned char* p = low; p < top; ++p) *p = kPattern;
    (void)size;
  }

  __attribute__((noinline, no_sanitize_address)) void Measure() {
    const unsigned char* p = low;
    while (p < top && *p == kPattern) ++p;
    used = static_cast<size_t>(top - p) + 4096 + 4096;  // and the page skipped below
  }

  static constexpr unsigned char kPattern = 0xA5;
  const std::function<void()>& work;
  size_t stackBytes;
  unsigned char* low = nullptr;
  unsigned char* top = nullptr;
  size_t used = 0;
};

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  text.reserve(piece.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// A native that calls back into the scripts, as the program's table decoding does.
double CallsBack(Session*, const char* const* args) { return HostCall("back") + std::atof(args[0]); }

// Each case nests one construct past its limit; `call` names the function
// that runs it after start-up ("" when start-up itself nests).
struct DeepCase {
  const char* name;
  std::string script;
  const char* call;
};

std::vector<DeepCase> DeepCases() {
  const int past = kEvaluationNesting + 500;
  return {
      {"Parentheses", "num r = " + Repeat("(", past) + "1" + Repeat(")", past) + ";", ""},
      {"OperatorChain", "num r = " + Repeat("1 + ", past) + "1;", ""},
      {"AssignmentChain", "num a; a = " + Repeat("a = ", past) + "1;", ""},
      {"LogicChain", "num r = " + Repeat("1 && ", past) + "1;", ""},
      {"NestedBlocks", "num r = " + Repeat("{ ", kFrameCount + 100) + "return 5; " +
                           Repeat("} ", kFrameCount + 100) + ";", ""},
      {"NestedIfs", Repeat("if (1) ", past) + "num r = 5;", ""},
      {"NestedFors", "num n = 1; " + Repeat("for(;n;n=0)", past) + "n;", ""},
      {"Recursion", "num f(num n) { if (n) return f(n - 1) + 1; return 0; } num r() { return f(5000); }",
       "r"},
      {"RecursionThroughParentheses",
       "num f(num n) { if (n) return " + Repeat("(", 40) + "f(n - 1)" + Repeat(")", 40) +
           "; return 0; } num r() { return f(5000); }",
       "r"},
      {"RecursionThroughBlocks",
       "num f(num n) { if (n) return {{{{ return f(n - 1); }}}}; return 0; } num r() { return f(5000); }",
       "r"},
      {"CallsInArguments", "num f(num n) { return n; } num r() { return " +
                               Repeat("f(", kCallNesting + 100) + "1" + Repeat(")", kCallNesting + 100) +
                               "; }",
       "r"},
      {"NativeCallingBack", "num back() { return callsback(1) + 1; } num r() { return back(); }", "r"},
  };
}

class DeepNesting : public ScriptTest, public ::testing::WithParamInterface<DeepCase> {};

TEST_P(DeepNesting, FitsAOneMegabyteStack) {
  const DeepCase& c = GetParam();
  // A limit high enough that the nesting, not the work, is what stops each case.
  Engine().SetWorkLimit(int64_t{1} << 40);
  Engine().RegisterNative("callsback", CallsBack);
  const size_t used = StackThread::Run(kOneMegabyte, [&] {
    Engine().AppendScriptText(c.script.data(), static_cast<int32_t>(c.script.size()));
    Engine().RunScript();
    if (c.call[0] != 0) HostCall(c.call);
  });
  EXPECT_EQ(Engine().Depth(), 0);
  RecordProperty("stack_bytes", static_cast<int>(used));
  std::printf("%-28s %7zu bytes of stack\n", c.name, used);
  if (kFramesAsShipped) {
    EXPECT_LT(used, kEngineShare);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DeepNesting, ::testing::ValuesIn(DeepCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvanel::testing
