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
