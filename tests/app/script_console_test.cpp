// The console's history of typed lines: Up and Down, duplicates, a full
// history; and a line that changes the image is one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "app/script_console.h"
#include "app/undo_commands.h"
#include "rom/undo_history.h"
#include "tests/rom/scripted_rom.h"
#include "host/headless_desktop.h"
#include "script/script_engine.h"

namespace korvanel {
namespace {

TEST(ConsoleHistory, StepsBackAndForthAndForgetsTheOldestWhenFull) {
  static ConsoleHistory history;  // large: kept out of the test's stack
  history.Clear();
  EXPECT_EQ(history.Older(), nullptr);
  history.Add("a");
  history.Add("b");
  history.Add("b");  // the same line twice in a row is kept once
  history.Add("");   // nothing typed is nothing kept
  EXPECT_EQ(history.Count(), 2);
  EXPECT_STREQ(history.Older(), "b");
  EXPECT_STREQ(history.Older(), "a");
  EXPECT_EQ(history.Older(), nullptr);  // nothing older than the oldest
  EXPECT_STREQ(history.Newer(), "b");
  EXPECT_STREQ(history.Newer(), "");    // back at the line being typed
  EXPECT_EQ(history.Newer(), nullptr);

  for (int i = 0; i < ConsoleHistory::kCapacity + 5; ++i) history.Add(std::to_string(i).c_str());
  EXPECT_EQ(history.Count(), ConsoleHistory::kCapacity);
  const char* oldest = nullptr;
  for (const char* line = history.Older(); line; line = history.Older()) oldest = line;
  EXPECT_STREQ(oldest, "5");
}

class ConsoleLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine().Reset();
    InstallDesktop(&desktop);
    RegisterBuiltins();
    const std::string script = "num base = 40;\n";
    Engine().AppendScriptText(script.c_str(), static_cast<int32_t>(script.size()));
    Engine().RunScript();
  }
  void TearDown() override {
    Engine().Reset();
    InstallDesktop(nullptr);
  }
  HeadlessDesktop desktop;
};

// A line and its value come back whole, however long; a line whose brackets
// do not pair runs nothing and says why.
TEST_F(ConsoleLineTest, LinesAndValuesAreWholeAndUnpairedBracketsRunNothing) {
  std::string sum = "base";
  for (int i = 0; i < 1500; ++i) sum += " + 1";  // 6,004 characters
  std::string result;
  ASSERT_TRUE(RunConsoleLine(sum, sum, result));
  EXPECT_EQ(result, sum + " = 1540");
  const std::string caption(900, 'c');
  const std::string text = "\"" + caption + "\"";
  ASSERT_TRUE(RunConsoleLine("s", text, result));
  EXPECT_EQ(result, "s = " + text);

  const struct {
    const char* line;
    const char* said;
  } refused[] = {
      {"base = (1 + 2", "(console):1: '(' is never closed (the line was not run)"},
      {"base = 7; { base = 8", "(console):1: '{' is never closed: everything after it belongs to it (the line was not run)"},
      {"base = 9)", "(console):1: ')' has no '(' before it (the line was not run)"},
  };
  for (const auto& r : refused) {
    EXPECT_FALSE(RunConsoleLine(r.line, r.line, result)) << r.line;
    EXPECT_EQ(result, r.said);
  }
  ASSERT_TRUE(RunConsoleLine("base", "base", result));
  EXPECT_EQ(result, "base = 40") << "nothing of the refused lines ran";
  // A line is checked as the scripts are: a misspelt name is a problem line.
  ASSERT_TRUE(RunConsoleLine("bsae + 1", "bsae + 1", result));
  EXPECT_EQ(result, "bsae + 1 = 1");
  EXPECT_STREQ(Engine().LastProblem(), "(console):1: 'bsae' is read but not declared: it reads as 0");
}

class ConsoleSteps : public ScriptedRom {
 protected:
  void SetUp() override { Start(kScratchLayoutScript); }
  bool Run(const char* line) { return RunConsoleLine(line, line, result); }
  std::string result;
};

TEST_F(ConsoleSteps, ALineThatWritesTheImageIsOneUndoStepNamedAfterIt) {
  ASSERT_TRUE(OpenImage(std::vector<uint8_t>(kImageSize, 0x11)));
  ASSERT_TRUE(Run("writebyte(0x7000, 66)"));
  EXPECT_EQ(Image().ReadByte(0x7000), 66);
  EXPECT_STREQ(History().UndoName(), "writebyte(0x7000, 66)");
  // A line that only reads is no step.
  ASSERT_TRUE(Run("readbyte(0x7000)"));
  EXPECT_EQ(result, "readbyte(0x7000) = 66");
  EXPECT_EQ(History().UndoCount(), 1);
  ASSERT_TRUE(UndoCommand());
  EXPECT_EQ(Image().ReadByte(0x7000), 0x11);
  ASSERT_TRUE(RedoCommand());
  EXPECT_EQ(Image().ReadByte(0x7000), 66);
}

}  // namespace
}  // namespace korvanel
