// The engine's caches and short-cuts change nothing a script, a built-in or the user can
// see: each script runs with them and plainly, and everything observable must match.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/differential_run.h"

namespace korvanel::testing {
namespace {

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The script is a std::string because some rows are built at run time with Repeat.
struct DifferentialCase {
  const char* name;
  std::string script;
};

class Differential : public ::testing::TestWithParam<DifferentialCase> {
 protected:
  // The engine is shared between tests, so the script text, symbols and plain-run switch of one
  // case must not reach the next.
  void TearDown() override { Engine().Reset(); }
};

TEST_P(Differential, ShortCutsChangeNothingObservable) {
  const std::string& text = GetParam().script;
  // A small limit cuts most runs short, which must happen at the same place
  // both ways; a large one lets them finish.
  for (int64_t limit : {int64_t{3000}, int64_t{20000}, int64_t{1} << 22}) {
    // The third argument picks the mode: false takes the short-cuts, true asks for the plain run.
    // Text and limit must be the same in both calls, or a difference would prove nothing.
    const std::string fast =
        differential::Run(text.data(), static_cast<int32_t>(text.size()), false, limit);
    const std::string plain =
        differential::Run(text.data(), static_cast<int32_t>(text.size()), true, limit);
    EXPECT_EQ(fast, plain) << "work limit " << limit;
    // Two empty results would also compare equal, so the report must hold the word "image" to show
    // that the run produced something to compare.
    EXPECT_NE(fast.find("image"), std::string::npos);
  }
}

// Production runs take the short-cuts; only a test or tool asks for the plain run.
TEST(DifferentialSwitch, IsOffByDefaultAndAfterReset) {
  // An earlier test may have left the switch on, so the default is read only after a reset.
  Engine().Reset();
  EXPECT_FALSE(Engine().PlainRun());
  Engine().SetPlainRun(true);
  EXPECT_TRUE(Engine().PlainRun());
  // The switch is still on here, which makes this reset the step under test rather than mere
  // clean-up.
  Engine().Reset();
  EXPECT_FALSE(Engine().PlainRun());
}

// Returns the piece joined to itself with no separator, so a caller that needs a space puts it in
// the piece, as "{ " does. A count of zero or less gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Each row runs six times: three limits, both ways. Endless loops, as in
// NestedLoopsRunIntoTheLimit, can end only through the limit; its k counts the rounds, so a cut at
// another place would show in g. DeepNesting puts 3000 parentheses around one number and 1100
// blocks around one return. ManyDefinitionsOfOneName defines f 40 times with the same body, so g
// should give f(f(2)) = f(3) = 4 whichever definition is used.
INSTANTIATE_TEST_SUITE_P(
    Table, Differential,
    ::testing::Values(
        DifferentialCase{"Loops",
                         "num i; num s; num loop() { i = 0; while (i < 4096) { i = i + 1; } "
                         "for (i = 0; i < 5; i++) s = s + i; return i + s; }"},
        DifferentialCase{"NestedLoopsRunIntoTheLimit",
                         "num k; num f() { while (1) { while (1) { k = k + 1; } } } "
                         "num g() { return k; }"},
        DifferentialCase{"CallsWithArguments",
                         "num f4(num a, num b, num c, num d) { return a + b + c + d; } "
                         "num f(num a, num b, num c, num d, num e, string t) { record(a, b, c, d, e, t); "
                         "return f4(a, b, c, d); } num g() { return f(3, 1234567, 0.1, -0, 1e300, \"s\"); }"},
        DifferentialCase{"Recursion",
                         "num n; num fib(num n) { if (n < 2) return n; else return fib(n - 1) + "
                         "fib(n - 1) + 0 * (n = n + 2); } num f() { return fib(12); }"},
        DifferentialCase{"StringsAndBuiltins",
                         "string s = \"text\"; num x = 10; num getlofuel() { return 0x5A00; } "
                         "void open() { x = decode(3) * 2 + 1; MsgBox(s, \"\"); writebyte(7, x); } "
                         "num save() { return readbyte(7) + record(s, x, \"lit\"); }"},
        DifferentialCase{"StringParameters",
                         "string t; num f(string t, num n) { record(t, n); return n; } "
                         "num g() { return f(\"abc\", 2) + f(12345678, 1234567); }"},
        DifferentialCase{"ReturnsAndBlockValues",
                         "num x; num i = 5; x = { i = i + 1; return 3; }; num f() { 3; -9001; 4; } "
                         "num g() { if (1) return 7; return (x * 100) + i; }"},
        DifferentialCase{"ForHeadersWithBlocksAndCalls",
                         "num i; num j; num g() { for (i = 0; i < 3; i++) { for (j = 0; j < i; j++) "
                         "{ record(i, j); } } return i * j; } num f() { for (; ;) ; }"},
        DifferentialCase{"UnbalancedText", "num f() { return 1; } ((( { ; } } ) num g( { return 2"},
        DifferentialCase{"Quirks",
                         "num a = 2; num b = 3; a != b; x += 4; num y = { return 3; };\n"
                         "num open() { if (a && b || 0) { return -9001; } else a = 1; }\n"
                         "// comment \"quoted // inside\"\n"
                         "string q = \"a//b\nc\"; num save() { q = q; return readbyte(q, 1234567, 1e-5); }"},
        DifferentialCase{"DeepNesting",
                         "num r = " + Repeat("(", 3000) + "1" + Repeat(")", 3000) + "; num f() { return " +
                             Repeat("{ ", 1100) + "return 5; " + Repeat("} ", 1100) + "; }"},
        DifferentialCase{"ManyDefinitionsOfOneName",
                         Repeat("num f(num a) { record(a); return a + 1; } ", 40) +
                             "num g() { return f(f(2)); }"},
        DifferentialCase{"CallBacksInsideActions",
                         "num calls; num getlofuel() { calls = calls + 1; return decode(calls); } "
                         "num g() { return decode(1) + calls; }"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvanel::testing
