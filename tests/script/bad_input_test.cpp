// Bad script text of any kind: nothing is reported, nothing crashes, the engine keeps working.
#include "script_test_support.h"

namespace korvanel::testing {
namespace {

// Each text follows a definition of f; whatever it does, f stays callable
// and every run leaves no block executing.
class BadInput : public ScriptTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(BadInput, LeavesTheEngineWorking) {
  // Some texts multiply calls without end; a small work limit keeps them short.
  Engine().SetWorkLimit(200000);
  Engine().RegisterNative("record", RecordArgs);
  Run("num f() { return 1; } " + GetParam());
  for (const char* name : {"open", "g", "record", "num", "(", "{", "\"s\""}) {
    Call(name);
    ASSERT_EQ(Engine().Depth(), 0) << name;
  }
  EXPECT_EQ(Call("f"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadInput,
    ::testing::Values(
        "((((", "))));", "{{{{", "}}}} num g() { return 2; }", "\"unterminated ; } ",
        "num", "num (", "num g(", "num g(num", "num g(string s", "num g() {", "if", "if (",
        "if (1", "while (1", "while (1) {", "for (", "for (;", "for (;;", "for (;;) {", "else",
        "return", "record(", "record(;", "record({", "record({ ;", "record(((((", "g(;",
        "0x", "0xFFFFFFFFFFFF;", "1e99999;", "= = = ;", "++;", "--x;", "&& || ;",
        "num g() { g(g(g(g(g(1))))); } g();", "record(,,,,,,,,,,);",
        "num (g) = 3;", "string = \"x\";", "num = = ;", "void g(num a, num a) { } g(1, 2, 3);",
        std::string(5000, '(') + "1" + std::string(5000, ')') + ";",
        std::string(3000, '{') + std::string(3000, '}'),
        std::string(2000, '-') + "1;", "num s; s = \"a\" + 1; record(s);"));

}  // namespace
}  // namespace korvanel::testing

namespace korvanel::testing {
namespace {

// Found by the fuzzer: many definitions of one name whose bodies never run
// made each call statement cost hundreds of parameter scans while counting as
// one unit of work. Calls and bound parameters are work of their own.
TEST_F(ScriptTest, CallsThatRunNoBodyStillUseUpTheWorkLimit) {
  Engine().SetWorkLimit(10000);
  std::string padding;
  for (int i = 0; i < 60; ++i) padding += ", x";
  std::string definitions;
  for (int i = 0; i < 500; ++i) definitions += "num f(num a" + padding + ") { }";  // "{" too far
  Run("num n; num t() { while (1) { f(n = n + 1); } } num gn() { return n; }" + definitions);
  Call("t");
  EXPECT_GT(Call("gn"), 0);
  EXPECT_LT(Call("gn"), 100);
}

}  // namespace
}  // namespace korvanel::testing

namespace korvanel::testing {
namespace {

// Found by the fuzzer: "for" passes whose body did not run (the nesting limit
// was reached deep in a recursion) cost their header's evaluations but no
// work, so thousands of them ran per level. A pass is a unit of its own.
TEST_F(ScriptTest, LoopPassesUseUpTheWorkLimit) {
  Engine().SetWorkLimit(1000);
  Run("num k; num w; num t() { for (;; k++) ; } num u() { while (w = w + 1) ; }"
      "num gk() { return k; } num gw() { return w; }");
  Call("t");
  Call("u");
  // Each pass costs one unit for itself and one for its body statement; a
  // "while" pass evaluates its condition twice.
  EXPECT_GT(Call("gk"), 400);
  EXPECT_LE(Call("gk"), 500);
  EXPECT_GT(Call("gw"), 800);
  EXPECT_LE(Call("gw"), 1000);
}

}  // namespace
}  // namespace korvanel::testing
