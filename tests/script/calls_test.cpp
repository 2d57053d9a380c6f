// Tests of calls: arguments as texts, parameters, every definition of a name, host calls.
#include <cmath>

#include "script/expressions.h"
#include "script_test_support.h"

namespace korvanel::testing {
namespace {

// Exercises how the script engine calls functions: how arguments become texts, how parameters read
// them, which definitions of a name run, and where limits cut a call short. The tests load
// definitions with Run, enter them from the host with Call and check the number that comes back.
// What a native received is seen through "record", whose calls pile up in Recorded() for Args to
// read by index. Script variables and recorded calls keep their state within a test, so the order
// of its calls matters.
class Calls : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // Takes one symbol slot, which the test that fills the symbol table counts on.
    Engine().RegisterNative("record", RecordArgs);
  }
  // A call that was never recorded gives an empty vector, so comparing whole lists fails cleanly
  // instead of reading past the end.
  std::vector<std::string> Args(size_t call = 0) {
    if (call >= Recorded().size()) return {};
    return Recorded()[call].args;
  }
};

TEST_F(Calls, NativesGetEightTextsWrittenWithPercentG) {
  Run("num t() { return record(1234567, \"Hi\", \"\", 0.5, -3); }");
  EXPECT_EQ(Call("t"), 42);
  // String literals keep their quotes, so a passed "" is a text of two characters, while the three
  // slots without an argument are truly empty.
  const std::vector<std::string> expected = {"1.23457e+06", "\"Hi\"", "\"\"", "0.5", "-3", "", "",
                                             ""};
  EXPECT_EQ(Args(), expected);
}

TEST_F(Calls, HostCallsGiveNativesEightEmptyTexts) {
  EXPECT_EQ(Call("record"), 42);
  EXPECT_EQ(Args(), std::vector<std::string>(8, ""));
  EXPECT_EQ(Call("nothing"), 0);
}

TEST_F(Calls, NumberParametersReadTheArgumentText) {
  Run("num f(num n) { return n; } num big() { return f(1234567); }"
      "num g(num a, num b) { return a - b; } num two() { return g(7, 2); }"
      "num three(num a) { return a + 1; } num grouped() { return three((1+2)*3); }"
      "num nested() { return g(three(2), 3); }");
  EXPECT_EQ(Call("big"), 1234570);  // six significant digits of "%g"
  EXPECT_EQ(Call("two"), 5);
  // The "(" of the argument is passed over; the argument ends at the ")"
  // after 2, and the outer expression goes on with "* 3".
  EXPECT_EQ(Call("grouped"), 12);
  EXPECT_EQ(Call("nested"), 0);
}

TEST_F(Calls, HostCallsBindTypedParametersToEmptyText) {
  // The parameters hide the globals of the same names: f returns 0, read from the empty text, and
  // not the global 5.
  Run("num n = 5; string s; num f(num n, string s) { record(s); return n; }");
  EXPECT_EQ(Call("f"), 0);
  EXPECT_EQ(Args(), std::vector<std::string>(8, ""));
}

TEST_F(Calls, StringParametersPassTheirTextOn) {
  const std::string longText = "\"" + std::string(100, 'L') + "\"";
  Run("void show(string s) { record(s, \"\"); } num t() { show(\"two words\"); }"
      "num u() { show(" + longText + "); } num v() { show(12); }"
      "string copy; void keep(string s) { copy = s; } num w() { keep(\"kept\"); record(copy); }");
  Call("t");
  Call("u");
  Call("v");
  Call("w");
  // The calls above fix the indices 0 to 3 used below; without all four, Args would return an
  // empty vector and [0] would be out of range.
  ASSERT_EQ(Recorded().size(), 4u);
  EXPECT_EQ(Args(0)[0], "\"two words\"");
  EXPECT_EQ(Args(0)[1], "\"\"");
  EXPECT_EQ(Args(1)[0], longText);  // more than a symbol's 31 characters
  EXPECT_EQ(Args(2)[0], "12");
  EXPECT_EQ(Args(3)[0], "\"kept\"");
}

TEST_F(Calls, StringValuesHaveAStableNumberThatIsNoAddress) {
  Run("string s = \"abc\"; num n; n = s; num gs() { return s; } num gn() { return n; }"
      "num pass() { record(n); } string t; t = 5; num five() { record(t); }");
  const double v = Call("gs");
  EXPECT_EQ(Call("gs"), v);
  EXPECT_EQ(Call("gn"), v);
  EXPECT_GE(v, kLiteralHandleBase);
  EXPECT_LT(v, kBoundTextHandleBase);
  Call("pass");  // n became a string variable when assigned s
  Call("five");  // a number in a string variable is written as the number
  ASSERT_EQ(Recorded().size(), 2u);
  EXPECT_EQ(Args(0)[0], "\"abc\"");
  EXPECT_EQ(Args(1)[0], "5");
}

TEST_F(Calls, EveryDefinitionOfANameRunsAndTheLastResultCounts) {
  Run("num count; num open() { count = count + 1; return 1; }"
      "num open() { count = count + 10; return 2; } num g() { return count; }"
      "num v; num v() { return 5; } num w;");
  EXPECT_EQ(Call("open"), 2);
  // Read before the next call of open, which would add another 11: one call runs both bodies, 1 +
  // 10.
  EXPECT_EQ(Call("g"), 11);
  EXPECT_EQ(Call("OPEN"), 2);  // names ignore letter case
  EXPECT_EQ(Call("v"), 5);     // the variable runs nothing; the function still runs
  EXPECT_EQ(Call("w"), 0);
}

TEST_F(Calls, NativesAndScriptDefinitionsOfOneNameBothRun) {
  Run("num record() { return 9; } num t() { return record(1); }");
  // The 9 is the script definition's result, replacing the native's 42; the recorded call shows
  // that the native ran too.
  EXPECT_EQ(Call("t"), 9);
  ASSERT_EQ(Recorded().size(), 1u);
  EXPECT_EQ(Args()[0], "1");
}

TEST_F(Calls, ACallSetsTheCallingFramesResult) {
  // t has no return statement, so the 10 is what f(5) left behind in t's frame.
  Run("num f(num x) { return x * 2; } num t() { num z = f(5); }");
  EXPECT_EQ(Call("t"), 10);
}

// A list cut short by ";" or "}" ends there; a braced block as an argument
// gives its value and the list goes on after its "}". Both would otherwise
// loop for ever on the same token.
TEST_F(Calls, ArgumentListsEndAtStatementEndsAndPassOverBlocks) {
  Run("num f(num a, num b) { return (a * 10) + b; }"
      "num r; num block() { r = f({ return 2; }, 3); return r; } num cut() { f(1; }"
      "num g() { return 4; }");
  // The block gives a = 2 and the list goes on to b = 3, so 2 * 10 + 3.
  EXPECT_EQ(Call("block"), 23);
  // Only a = 1 arrives before the ";", and b reads as 0.
  EXPECT_EQ(Call("cut"), 10);
  EXPECT_EQ(Call("g"), 4);
}

TEST_F(Calls, MoreThan64ArgumentsAreEvaluatedButDropped) {
  std::string params, args;
  for (int i = 1; i <= 66; ++i) {
    params += (i > 1 ? ", num p" : "num p") + std::to_string(i);
    args += (i > 1 ? ", " : "") + (i == 66 ? std::string("side = 1") : std::to_string(i));
  }
  Run("num side; num last; num f(" + params + ") { return (p64 * 1000) + p65; }"
      "num t() { return f(" + args + "); } num g() { return side; }");
  // p64 holds 64 and p65 reads as 0; had the 65th argument been bound, this would be 64065.
  EXPECT_EQ(Call("t"), 64000);
  EXPECT_EQ(Call("g"), 1);
}

TEST_F(Calls, ArgumentTextsKeepTheirFirst255Characters) {
  const std::string literal = "\"" + std::string(400, 'a') + "\"";
  Run("num t() { record(" + literal + "); }");
  Call("t");
  // The literal has 402 characters with its quotes, so the kept text is the opening quote and 254
  // letters, with no closing quote.
  EXPECT_EQ(Args()[0], literal.substr(0, 255));
}

TEST_F(Calls, AParameterListMustReachItsBraceWithin100Steps) {
  // 40 pairs of name and comma make 80 tokens, within the limit; 60 pairs make 120, so the body of
  // far is not reached and its call gives 0.
  std::string shortList, longList;
  for (int i = 0; i < 40; ++i) shortList += "x, ";
  for (int i = 0; i < 60; ++i) longList += "x, ";
  Run("num near(" + shortList + "y) { return 5; } num far(" + longList + "y) { return 5; }");
  EXPECT_EQ(Call("near"), 5);
  EXPECT_EQ(Call("far"), 0);
}

TEST_F(Calls, RunawayRecursionEndsAndTheEngineKeepsWorking) {
  Run("num f(num n) { return f(n + 1) + 1; } num g() { return 3; }"
      "num h() { return h(); }");
  // The recursion has no end of its own. Each level adds 1 as it returns, so the result tells how
  // deep it went before being cut; h adds nothing and gives 0.
  const double depth = Call("f");
  EXPECT_TRUE(std::isfinite(depth));
  EXPECT_GT(depth, 100);
  EXPECT_EQ(Engine().Depth(), 0);
  EXPECT_EQ(Call("h"), 0);
  EXPECT_EQ(Call("g"), 3);
}

TEST_F(Calls, DeeplyNestedCallsAndGroupsAreCutSafely) {
  std::string calls, groups;
  for (int i = 0; i < 3000; ++i) calls += "id(";
  calls += "1";
  for (int i = 0; i < 3000; ++i) calls += ")";
  for (int i = 0; i < 20000; ++i) groups += "(";
  groups += "2";
  for (int i = 0; i < 20000; ++i) groups += ")";
  Run("num id(num v) { return v; } num c() { return " + calls + "; } num p() { return " + groups +
      "; } num g() { return 3; }");
  // The values are not checked, only that both calls come back with no block left executing.
  Call("c");
  Call("p");
  EXPECT_EQ(Engine().Depth(), 0);
  EXPECT_EQ(Call("g"), 3);
}

TEST_F(Calls, The1025thSymbolIsRefused) {
  // "record" took the first slot.
  for (int i = 1; i < kSymbolCapacity; ++i) {
    const std::string name = "n" + std::to_string(i);
    ASSERT_TRUE(Engine().RegisterNative(name.c_str(), RecordArgs));
  }
  EXPECT_FALSE(Engine().RegisterNative("one_too_many", RecordArgs));
  EXPECT_EQ(Engine().SymbolCount(), kSymbolCapacity);
  Run("num late = 4; num f() { return 1; }");
  // With the table full, f got no symbol and its call gives 0, while the last native that fitted
  // still answers.
  EXPECT_EQ(Call("f"), 0);
  EXPECT_EQ(Call("n1023"), 42);
}

TEST_F(Calls, LongNamesAreSignificantTo31Characters) {
  const std::string name(40, 'v');
  // The name read in h differs from the variable's only from the 32nd character on, so both
  // functions read the same 6.
  Run("num " + name + " = 6; num g() { return " + name + "; } num h() { return " +
      name.substr(0, 31) + "x; }");
  EXPECT_EQ(Call("g"), 6);
  EXPECT_EQ(Call("h"), 6);
}

}  // namespace
}  // namespace korvanel::testing
