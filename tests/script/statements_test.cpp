// Tests of statements and blocks: declarations, if/else, while, for, return and block values.
#include "script_test_support.h"

namespace korvanel::testing {
namespace {

// A script, the function to call after it ran, and the value expected.
struct ScriptCase {
  const char* name;
  const char* script;
  const char* call;
  double value;
};

class Statements : public ScriptTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(Statements, RunAsTheLanguageReadsThem) {
  Run(GetParam().script);
  EXPECT_EQ(Call(GetParam().call), GetParam().value) << GetParam().script;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Statements,
    ::testing::Values(
        ScriptCase{"IfElse", "num x = 0; num a; if (x) a = 1; else a = 2; num g() { return a; }",
                   "g", 2},
        ScriptCase{"ElseIfChainStopsAfterTheInnerElse",
                   "num c; num d; num a = 9; if (c) a = 1; else if (d) a = 2; else a = 3;"
                   "num g() { return a; }",
                   "g", 9},
        // The skipped else yields 0, so an else after it runs: a chain of two
        // elses after a true if runs the second.
        // The statement an else runs sees the value 1 before it.
        ScriptCase{"AnElsesOwnStatementFollowsAValueOfOne",
                   "num b = 9; if (0) b = 1; else else b = 2; num g() { return b; }", "g", 9},
        // A braced block inside an expression that stores no value yields 0,
        // whatever its frame held from the call of seven before it.
        ScriptCase{"ANestedBlockThatStoresNothingYieldsZero",
                   "num seven() { return 7; } num g() { seven(); num a = { num z; }; return a; }",
                   "g", 0},
        // The empty statement an if runs is an empty expression: it stores 0.
        ScriptCase{"AnIfsEmptyStatementStoresZero", "num f() { 7; if (1) ; }", "f", 0},
        ScriptCase{"AnElseAfterASkippedElseRuns",
                   "num a = 9; num b = 9; if (1) a = 1; else b = 2; else b = 3;"
                   "num g() { return (a * 10) + b; }",
                   "g", 13},
        ScriptCase{"KeywordsInAnyCase", "num x = 1; num y; IF (x) y = 1; num g() { return y; }",
                   "g", 1},
        ScriptCase{"ReturnInsideIfDoesNotEndTheBody",
                   "num f(num x) { if (x) return 1; return 2; } num g() { return f(1); }", "g",
                   2},
        ScriptCase{"ReturnAfterIfStillStoresItsValue",
                   "num f() { if (1) return 7; } ", "f", 7},
        ScriptCase{"WhileWithAssignmentCondition",
                   "num n = 5; num k = 0; while (n = n - 1) { k = k + 1; }"
                   "num g() { return (n * 100) + k; }",
                   "g", 2},
        ScriptCase{"WhileWithoutBraces",
                   "num i = 0; while (i < 3) i = i + 1; num g() { return i; }", "g", 3},
        ScriptCase{"WhileStopsAfter4096Passes",
                   "num c = 0; while (1) c = c + 1; num g() { return c; }", "g", 4096},
        ScriptCase{"VoidDeclaresANumber", "void v = 3; num g() { return v; }", "g", 3},
        ScriptCase{"RedeclarationKeepsTheValue",
                   "num x; x = 5; num x; num g() { return x; }", "g", 5},
        ScriptCase{"MinusNineThousandOneEndsTheBlock",
                   "num x; num g() { return x; } x = -9001; x = 5;", "g", -9001},
        ScriptCase{"MarkerEndsAFunctionBody",
                   "num f() { 3; -9001; 4; }", "f", -9001},
        ScriptCase{"LastStatementWithoutSemicolonDoesNotRun",
                   "num x = 1; num g() { return x; } x = 2", "g", 1},
        ScriptCase{"LoneSemicolonStoresZero", "num f() { 5; ; }", "f", 0},
        ScriptCase{"BraceStatementThenSemicolonStoresZero",
                   "num f() { return { return 3; }; }", "f", 0},
        ScriptCase{"BlockValueAfterRightHandSide",
                   "num x; num i = 5; x = { i = i + 1; return 3; }; num g() { return (x * 100) + i; }",
                   "g", 307},
        ScriptCase{"BodyWithoutStoredValueYieldsZero", "num f() { num z; }", "f", 0},
        ScriptCase{"DefinitionStoresNoValue", "num f() { num g() { } }", "f", 0},
        ScriptCase{"ForLoops",
                   "num i; num k = 0; for (i = 0; i < 3; i = i + 1) { k = k + 1; }"
                   "num g() { return (i * 100) + k; }",
                   "g", 303},
        ScriptCase{"ForWithoutBraces",
                   "num i; num k = 0; for (i = 0; i < 4; i++) k = k + 2; num g() { return k; }",
                   "g", 8},
        ScriptCase{"ForStopsAfter4096Passes",
                   "num c = 0; for (;;) c = c + 1; num g() { return c; }", "g", 4096},
        ScriptCase{"ForBodyIsAStatement",
                   "num i; num k; for (i = 0; i < 4; i++) if (i % 2) k = k + 1;"
                   "num g() { return k; }",
                   "g", 2},
        ScriptCase{"NestedForLoops",
                   "num i; num j; num k; for (i = 0; i < 3; i++) { for (j = 0; j < 4; j++) "
                   "{ k = k + 1; } } num g() { return k; }",
                   "g", 12},
        ScriptCase{"ForAfterIfAndElse",
                   "num i; num k; if (1) for (i = 0; i < 3; i++) k = k + 1; else k = 50;"
                   "if (0) k = 100; else for (i = 0; i < 2; i++) k = k + 10; num g() { return k; }",
                   "g", 23},
        ScriptCase{"ForWithoutItsHeaderDoesNothing",
                   "num k = 1; for (k) k = 5; num g() { return k; }", "g", 1},
        ScriptCase{"ForAsAName", "num for = 3; for = 4; num g() { return for; }", "g", 3}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptTest, ABlockThatStoresNoValueYieldsZeroEvenInAReusedFrame) {
  Run("num seven() { return 7; } num none() { num z; }"
      "num outer() { seven(); return none(); }");
  EXPECT_EQ(Call("seven"), 7);
  EXPECT_EQ(Call("none"), 0);   // frame 0 held 7
  EXPECT_EQ(Call("outer"), 0);  // frame 1 held 7 from the call of seven
}

}  // namespace
}  // namespace korvanel::testing

namespace korvanel::testing {
namespace {

std::string NestedBlocks(int levels) {
  return "num r; num f() { r = " + std::string(static_cast<size_t>(levels), '{') + " return 5; " +
         std::string(static_cast<size_t>(levels), '}') + "; return r; }";
}

TEST_F(ScriptTest, BlocksNestedDeeperThanTheFramesYieldZero) {
  Run(NestedBlocks(1000) + "num g() { return 3; }");
  EXPECT_EQ(Call("f"), 5);
  Engine().Reset();
  Run(NestedBlocks(1100) + "num g() { return 3; }");
  EXPECT_EQ(Call("f"), 0);
  EXPECT_EQ(Engine().Depth(), 0);
  EXPECT_EQ(Call("g"), 3);
}

std::string NestedIfs(int levels) {
  std::string text = "num x; num g() { return x; } ";
  for (int i = 0; i < levels; ++i) text += "if (1) ";
  return text + "x = 5;";
}

TEST_F(ScriptTest, StatementsNestedTooDeepDoNotRun) {
  Run(NestedIfs(100));
  EXPECT_EQ(Call("g"), 5);
  Engine().Reset();
  Run(NestedIfs(16000));  // would exhaust the machine stack
  EXPECT_EQ(Call("g"), 0);
}

TEST_F(ScriptTest, AWorkLimitEndsRunsThatMultiplyWithoutEnd) {
  Engine().SetWorkLimit(100000);
  // Without a limit this would make 2^1024 calls.
  Run("num n; num f() { n = n + 1; f(); f(); } num g() { return 3; } num gn() { return n; }");
  Call("f");
  const double calls = Call("gn");
  EXPECT_GT(calls, 1000);
  EXPECT_LT(calls, 100000);
  EXPECT_EQ(Call("g"), 3);  // the next host call has its full budget again
  // Nested loops of 4,096 passes each are cut the same way.
  Engine().Reset();
  Engine().SetWorkLimit(100000);
  Run("num k; while (1) { while (1) { while (1) { k = k + 1; } } } num gk() { return k; }"
      "num h() { return 4; }");
  EXPECT_EQ(Call("gk"), 0);  // the run ended before the definition of gk
  EXPECT_EQ(Call("h"), 0);
}

}  // namespace
}  // namespace korvanel::testing
