// One work budget per user action: every host call an action makes shares it, and running
// out of it ends the action's script work with one message naming the function.
#include "host/headless_desktop.h"
#include "script_test_support.h"

namespace korvanel::testing {
namespace {

class ActionBudget : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InstallDesktop(&desktop);
  }
  void TearDown() override {
    InstallDesktop(nullptr);
    ScriptTest::TearDown();
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& m : desktop.messages) texts.push_back(m.text);
    return texts;
  }
  HeadlessDesktop desktop;
};

// "cell" does about 26 units of work per call and counts its calls.
constexpr const char* kCellScript =
    "num calls; num i; num cell() { calls = calls + 1; i = 0; while (i < 10) i = i + 1; return 7; }"
    "num count() { return calls; }";

TEST_F(ActionBudget, HostCallsOfOneActionShareOneBudget) {
  Engine().SetWorkLimit(4000);
  Run(kCellScript);
  // Outside an action every call has the whole budget: all 1,000 run.
  for (int n = 0; n < 1000; ++n) ASSERT_EQ(Call("cell"), 7) << n;
  EXPECT_EQ(Call("count"), 1000);
  double lastValue = -1;
  {
    ScriptAction action;
    for (int n = 0; n < 1000; ++n) lastValue = Call("cell");
    EXPECT_EQ(Call("count"), 0) << "calls after the budget ran out yield 0 at once";
  }
  EXPECT_EQ(lastValue, 0);
  const double ran = Call("count") - 1000;
  EXPECT_GT(ran, 100);
  EXPECT_LT(ran, 200);  // 4,000 units at about 26 a call
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Script function 'cell' stopped: it ran past the work limit"});
  // The next action starts with a whole budget of its own.
  {
    ScriptAction action;
    EXPECT_EQ(Call("cell"), 7);
  }
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(ActionBudget, NestedActionsShareTheOutermostBudgetAndGiveOneMessage) {
  Engine().SetWorkLimit(4000);
  Run(kCellScript);
  {
    ScriptAction outer;
    for (int n = 0; n < 100; ++n) {
      ScriptAction inner;  // as a Save inside a menu command
      Call("cell");
    }
    for (int n = 0; n < 100; ++n) {
      ScriptAction inner;
      Call("cell");
    }
    EXPECT_TRUE(Messages().empty()) << "the message waits for the outermost action's end";
  }
  EXPECT_LT(Call("count"), 200);
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(ActionBudget, TheMessageNamesTheFunctionThatWasRunning) {
  struct Case {
    const char* script;
    const char* call;
    const char* message;
  };
  const Case cases[] = {
      {"num spin() { while (1) { while (1) { } } } num getlofuel() { spin(); return 3; }",
       "getlofuel", "Script function 'spin' stopped: it ran past the work limit"},
      {"num getlofuel() { while (1) { while (1) { } } }", "getlofuel",
       "Script function 'getlofuel' stopped: it ran past the work limit"},
      {"num getlofuel() { spin(); } num spin() { while (1) { while (1) { } } }", "getlofuel",
       "Script function 'spin' stopped: it ran past the work limit"},
  };
  for (const Case& c : cases) {
    Engine().Reset();
    desktop.messages.clear();
    Engine().SetWorkLimit(20000);
    Run(c.script);
    {
      ScriptAction action;
      Call(c.call);
      Call(c.call);
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.script;
    EXPECT_EQ(Engine().Depth(), 0);
  }
}

TEST_F(ActionBudget, OutsideActionsNothingIsShown) {
  Engine().SetWorkLimit(20000);
  Run("num k; num spin() { while (1) { while (1) { k = k + 1; } } } num gk() { return k; }");
  Call("spin");
  const double first = Call("gk");
  Call("spin");
  EXPECT_GT(Call("gk"), first + 1000) << "each host call outside an action has its own budget";
  EXPECT_TRUE(Messages().empty());
}

// The default budget lets an ordinary 3000 x 3000 nested loop finish, in
// either loop form, and still ends a loop that would not.
TEST_F(ActionBudget, TheDefaultBudgetFitsA3000By3000Loop) {
  const char* loops[] = {
      "num s; num i; num j; num f() { for (i = 0; i < 3000; i++) for (j = 0; j < 3000; j++) "
      "s = s + 1; return s; }",
      "num s; num i; num j; num f() { i = 0; while (i < 3000) { j = 0; "
      "while (j < 3000) { s = s + 1; j = j + 1; } i = i + 1; } return s; }",
  };
  for (const char* loop : loops) {
    Engine().Reset();
    Run(loop);
    ScriptAction action;
    EXPECT_EQ(Call("f"), 9000000) << loop;
  }
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace korvanel::testing
