// What the engine reports as almost certainly a mistake, with the line each
// problem must name, and that finding them changes nothing of how scripts run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless_desktop.h"
#include "script/script_engine.h"

namespace korvanel {
namespace {

class ProblemDesktop : public HeadlessDesktop {
 public:
  void ShowScriptProblem(const char* line) override { shown.emplace_back(line); }
  std::vector<std::string> shown;
};

class ScriptProblemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine().Reset();
    InstallDesktop(&desktop);
  }
  void TearDown() override {
    Engine().Reset();
    InstallDesktop(nullptr);
  }
  void Run(const std::string& script) {
    Engine().AppendScriptText(script.c_str(), static_cast<int32_t>(script.size()));
    Engine().RunScript();
  }
  std::vector<std::string> Kept() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < Engine().Problems().Count(); ++i) lines.emplace_back(Engine().Problems().At(i));
    return lines;
  }
  ProblemDesktop desktop;
};

struct BrokenScript {
  const char* script;
  const char* call;     // a function to call twice after loading, or nullptr
  double result;        // what that call yields, as it did before any checking
  std::vector<std::string> problems;
};

TEST_F(ScriptProblemsTest, EachMistakeIsReportedOnceAtItsLine) {
  const BrokenScript cases[] = {
      {"num f() { return 1;\nnum g() { return 2; }\n", "g", 0,
       {"(text):1: '{' is never closed: everything after it belongs to it"}},
      {"num f() { return 1; }\n}\nnum g() { return 2; }\n", "g", 0,
       {"(text):2: '}' has no '{' before it: the start-up run ends here, nothing after it is declared"}},
      {"num f() {\n  return (1 + 2;\n}\n", "f", 3, {"(text):2: '(' is never closed"}},
      {"num f() { return 1); }\n", "f", 1, {"(text):1: ')' has no '(' before it"}},
      {"num a = 1;\nstring s = \"abc;\nnum b = 2;\n", nullptr, 0,
       {"(text):2: a string is never closed: it runs to the end of the text"}},
      {"num i = 0;\nnum t = 0;\nnum f() { t = 0; for (i = 0; i < 3; i = i + 1) { t = t + i; } return t; }\n",
       "f", 3, {}},
      {"num f() {\n  y = 2;\n  return nosuch(3);\n}\n", "f", 3,
       {"(text):2: 'y' is assigned but not declared: the value is lost",
        "(text):3: 'nosuch' is not declared: its parentheses only group, nothing is called"}},
      // Grouping parentheses after an operator or a keyword are no call.
      {"num x = 2;\nnum f() { return x * (1 + 2); }\n", "f", 6, {}},
  };
  for (const BrokenScript& c : cases) {
    SCOPED_TRACE(c.script);
    Engine().Reset();
    desktop.shown.clear();
    Run(c.script);
    if (c.call) {
      EXPECT_EQ(Engine().CallFunction(c.call), c.result);
      EXPECT_EQ(Engine().CallFunction(c.call), c.result);  // a second run reports nothing new
    }
    EXPECT_EQ(Kept(), c.problems);
    EXPECT_EQ(desktop.shown, c.problems);  // shown as they are found
  }
}

TEST_F(ScriptProblemsTest, ARefusedNameIsReportedWhereItIsDeclared) {
  std::string script;
  for (int i = 0; i < kSymbolCapacity + 1; ++i) script += "num n" + std::to_string(i) + ";\n";
  Run(script);
  EXPECT_EQ(Kept(), std::vector<std::string>{"(text):1025: 'n1024' is not declared: the table of 1024 "
                                             "names is full"});
}

TEST_F(ScriptProblemsTest, ProblemsNameTheFileTheirTextCameFrom) {
  Engine().AppendScriptText("num a = 1;\n", 11);
  Engine().AppendScriptText("num b = 2;\n\nnum f() { return 1;\n", 31);
  Engine().RunScript();
  EXPECT_EQ(Kept(), std::vector<std::string>{"(text):3: '{' is never closed: everything after it belongs to it"});
}

TEST_F(ScriptProblemsTest, LinesRunAgainstTheLoadedScripts) {
  Run("num base = 40;\nnum add(num a, num b) { return a + b; }\n");
  double value = 0;
  int32_t kind = 0;
  ASSERT_TRUE(Engine().RunLine("add(base, 2)", value, kind));
  EXPECT_EQ(value, 42);
  // A line's statements run as start-up statements do: a name declared by one
  // line stays, and a string it makes keeps its text.
  ASSERT_TRUE(Engine().RunLine("string title = \"Boost\"; num n = 3", value, kind));
  ASSERT_TRUE(Engine().RunLine("title", value, kind));
  EXPECT_EQ(kind, static_cast<int32_t>(SymbolType::String));
  EXPECT_STREQ(Engine().StringValueText(value), "\"Boost\"");
  ASSERT_TRUE(Engine().RunLine("n * add(1, 1)", value, kind));
  EXPECT_EQ(value, 6);
  // A function defined from a line can be called by the host.
  ASSERT_TRUE(Engine().RunLine("num seven() { return 7; }", value, kind));
  EXPECT_EQ(Engine().CallFunction("seven"), 7);
  EXPECT_TRUE(Kept().empty());
  ASSERT_TRUE(Engine().RunLine("missing = 1", value, kind));
  EXPECT_EQ(Kept(), std::vector<std::string>{"(console):1: 'missing' is assigned but not declared: the value "
                                             "is lost"});
}

TEST_F(ScriptProblemsTest, ALineThatDoesNotFitRunsNothing) {
  std::string script = "num x = 1;\n";
  for (int i = 0; i < kTokenCapacity / 2; ++i) script += ";";
  Run(script);
  double value = 0;
  int32_t kind = 0;
  std::string line;
  for (int i = 0; i < kTokenCapacity / 2; ++i) line += "x = 5 ";
  EXPECT_FALSE(Engine().RunLine(line.c_str(), value, kind));
  ASSERT_TRUE(Engine().RunLine("x", value, kind));  // the slots were given back
  EXPECT_EQ(value, 1);
}

}  // namespace
}  // namespace korvanel
