// Bad script text of any kind: nothing is reported, nothing crashes, the engine keeps working.
#include "script_test_support.h"

namespace korvanel::testing {
namespace {

// Each text follows a definition of f; whatever it does, f stays callable
// and every run leaves no block executing.
class BadInput : public ScriptTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(BadInput, LeavesTheEngineWorking) {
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
