// The check of the scripts and the traps of a run: a table of broken layouts,
// each with the problem lines it must give and no others, and the proof that
// checking changes nothing of what the scripts do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "host/headless_desktop.h"
#include "script/script_engine.h"

namespace korvanel {
namespace {

class StaticCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    Engine().Reset();
    InstallDesktop(nullptr);
  }
  void Fresh() {
    Engine().Reset();
    InstallDesktop(&desktop);
    RegisterBuiltins();
  }
  void Run(const std::string& script) {
    Engine().AppendScriptText(script.c_str(), static_cast<int32_t>(script.size()));
    Engine().RunScript();
  }
  static std::vector<std::string> Kept() {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < Engine().Problems().Count(); ++i) lines.emplace_back(Engine().Problems().At(i));
    return lines;
  }
  HeadlessDesktop desktop;
};

struct Layout {
  const char* script;
  const char* call;  // a function to call twice after loading, or nullptr
  double result;     // what it yields: the check changes nothing of that
  std::vector<std::string> problems;
};

// Found without running: every one of these stands in a function that is never
// called (or is called only to show the value stays what it always was).
TEST_F(StaticCheckTest, BrokenLayoutsGiveTheirProblemLinesAndNoOthers) {
  const Layout cases[] = {
      // Misspelt built-ins.
      {"num open() {\n  SetPageCaptoin(4, \"Turbo\");\n  writbyte(1, 2);\n}\n", nullptr, 0,
       {"(text):2: 'SetPageCaptoin' is not declared: its parentheses only group, nothing is called",
        "(text):3: 'writbyte' is not declared: its parentheses only group, nothing is called"}},
      // Too few and too many arguments for built-ins.
      {"num save() {\n  writebyte(160);\n  return readbyte(1, 2);\n}\n", nullptr, 0,
       {"(text):2: 'writebyte' takes 2 arguments (address, value), this call gives 1: the missing ones "
        "arrive as empty text",
        "(text):3: 'readbyte' takes 1 argument (address), this call gives 2: the extra ones are dropped"}},
      {"num f() { PopulateTables(1); return GetItem(); }\n", nullptr, 0,
       {"(text):1: 'PopulateTables' takes 0 arguments, this call gives 1: the extra ones are dropped",
        "(text):1: 'GetItem' takes 1 argument (number), this call gives 0: the missing ones arrive as empty text"}},
      // Optional arguments: refresh with none or one, MsgBox with or without a caption.
      {"num f() { refresh(); refresh(0); MsgBox(\"a\"); MsgBox(\"a\", \"b\"); return 1; }\n", "f", 1, {}},
      {"num f() { return refresh(1, 2); }\n", nullptr, 0,
       {"(text):1: 'refresh' takes at most 1 argument (text or number), this call gives 2: the extra ones are "
        "dropped"}},
      // Script functions: the count against the declaration, any definition of the name.
      {"num add(num a, num b) { return a + b; }\nnum f() {\n  return add(1);\n}\n", "f", 1,
       {"(text):3: 'add' is declared with 2 parameters, this call gives 1 argument: the missing parameters "
        "read as empty text (0)"}},
      {"num g(num a) { return a; }\nnum f() { return g(1, 2); }\n", "f", 1,
       {"(text):2: 'g' is declared with 1 parameter, this call gives 2 arguments: the extra ones are dropped"}},
      {"num g() { return 1; }\nnum g(num a) { return a; }\nnum f() { return g() + g(2); }\n", nullptr, 0, {}},
      // Reads and assignments of undeclared names.
      {"num k7Flags = 0x6900;\nnum f() {\n  return readbyte(k7Flagz);\n}\n", "f", 0,
       {"(text):3: 'k7Flagz' is read but not declared: it reads as 0"}},
      {"num f() {\n  tmp = 4;\n  return 1;\n}\n", nullptr, 0,
       {"(text):2: 'tmp' is assigned but not declared: the value is lost"}},
      // Handler names that name no function; "" runs nothing on purpose.
      {"num k7IdleWrite() { return 1; }\nnum open() {\n  CreateBtn(10, 10, 80, 20, 6, \"k7IdleWirte\", \"Idle\");\n"
       "  CreateBtn(10, 40, 80, 20, 6, \"K7IDLEWRITE\", \"Idle\");\n  CreateCheck(10, 70, 80, 20, 6, \"\", \"x\");\n"
       "  CreateBtn(10, 90, 80, 20, 6, \"refresh\", \"Repaint\");\n}\n",
       nullptr, 0,
       {"(text):3: the handler \"k7IdleWirte\" names no function: using the control runs nothing"}},
      // Text where a built-in reads a number.
      {"num f() {\n  writebyte(\"0x3600\", 7);\n  return settablevalue(0, 0, \"1\", 5);\n}\n", nullptr, 0,
       {"(text):2: argument 1 of 'writebyte' is an address, but the text \"0x3600\" is given: it reads as 0",
        "(text):3: argument 3 of 'settablevalue' is a table number, but the text \"1\" is given: it reads as 0"}},
      // "return" outside any function.
      {"num a = 1;\nreturn a;\nnum b = 2;\n", nullptr, 0,
       {"(text):2: 'return' outside any function: the start-up run ends here, nothing after it runs"}},
      {"num a = 1;\n{ return a; }\n", nullptr, 0,
       {"(text):2: 'return' outside any function: it only ends the braces it stands in"}},
      // A variable called as a function.
      {"num v = 2;\nnum f() { return v(3); }\n", "f", 0,
       {"(text):2: 'v' is a variable, not a function: the call runs nothing and yields 0"}},
      // Names declared further down, inside function bodies, or as parameters count.
      {"num f() { return g(2) + later; }\nnum g(num x) { num inner = x; return inner; }\nnum later = 1;\n", "f",
       3, {}},
      // Keywords, strings and grouping parentheses are no names.
      {"num x = 0;\nnum f() { x = 0; if (x) { x = 1; } else { x = 2; } while (0) { } return (x + 1) * 2; }\n", "f", 6, {}},
  };
  for (const Layout& c : cases) {
    SCOPED_TRACE(c.script);
    Fresh();
    Run(c.script);
    if (c.call) {
      EXPECT_EQ(HostCall(c.call), c.result);
      EXPECT_EQ(HostCall(c.call), c.result);
    }
    EXPECT_EQ(Kept(), c.problems);
  }
}

// Found while running, once per place however often the place runs.
TEST_F(StaticCheckTest, RunTimeTrapsAreToldOncePerPlace) {
  const Layout cases[] = {
      // A loop stopped by its pass limit, and loops that end on their own at it.
      {"num n = 0;\nnum f() {\n  n = 0;\n  while (1) { n = n + 1; }\n  return n;\n}\n", "f", 4096,
       {"(text):4: this 'while' stopped at its limit of 4096 passes with its condition still true: the rest of "
        "its work was not done"}},
      {"num n = 0;\nnum f() { n = 0; while (n < 4096) { n = n + 1; } return n; }\n", "f", 4096, {}},
      {"num k = 0;\nnum s = 0;\nnum f() {\n  s = 0;\n  for (k = 0; k < 5000; k = k + 1) { s = s + 1; }\n"
       "  return s;\n}\n",
       "f", 4096,
       {"(text):5: this 'for' stopped at its limit of 4096 passes with its condition still true: the rest of its "
        "work was not done"}},
      {"num k = 0;\nnum s = 0;\nnum f() { s = 0; for (k = 0; k < 4096; k = k + 1) { s = s + 1; } return s; }\n",
       "f", 4096, {}},
      // Recursion that reaches the nesting limit.
      {"num d = 0;\nnum r(num n) {\n  d = n;\n  return r(n + 1);\n}\nnum f() { r(0); return d > 100; }\n", "f", 1,
       {"(text):4: 'r' was not run: calls and blocks nest deeper than the limit (1024 frames, 2400 levels); "
        "the call yields 0"}},
      // Text where a built-in reads a number, from a string variable.
      {"string where = \"0x10\";\nnum f() {\n  writebyte(40000, 3);\n  return readbyte(where);\n}\n", "f", 0,
       {"(text):4: argument 1 of 'readbyte' is an address, but the text \"0x10\" was given: it reads as a number "
        "from that text (0 when it begins with a quote)"}},
  };
  for (const Layout& c : cases) {
    SCOPED_TRACE(c.script);
    Fresh();
    Run(c.script);
    ASSERT_TRUE(c.call);
    EXPECT_EQ(HostCall(c.call), c.result);
    EXPECT_EQ(HostCall(c.call), c.result);
    EXPECT_EQ(Kept(), c.problems);
  }
}

// The same scripts with and without the checks give the same values: the
// check is run once more over a loaded text and finds nothing new, and a
// plain run (the reference) gives the values the fast one does.
TEST_F(StaticCheckTest, CheckingAgainReportsNothingNewAndChangesNothing) {
  Run("num f() { writbyte(1, 2); return 5; }\nnum g() { return f() + 1; }\n");
  const std::vector<std::string> first = Kept();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(Engine().CheckScripts(), 0);
  EXPECT_EQ(Kept(), first);
  EXPECT_EQ(HostCall("g"), 6);
}

}  // namespace
}  // namespace korvanel
