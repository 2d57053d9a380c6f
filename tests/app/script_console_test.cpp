// The console's history of typed lines: Up and Down, duplicates, a full
// history; and a line that changes the image is one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/script_console.h"
#include "app/undo_commands.h"
#include "rom/undo_history.h"
#include "tests/rom/scripted_rom.h"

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

class ConsoleSteps : public ScriptedRom {
 protected:
  void SetUp() override { Start(kScratchLayoutScript); }
  bool Run(const char* line) { return RunConsoleLine(line, line, result, sizeof result); }
  char result[kConsoleResultCapacity] = {};
};

TEST_F(ConsoleSteps, ALineThatWritesTheImageIsOneUndoStepNamedAfterIt) {
  ASSERT_TRUE(OpenImage(std::vector<uint8_t>(kImageSize, 0x11)));
  ASSERT_TRUE(Run("writebyte(0x7000, 66)"));
  EXPECT_EQ(Image().ReadByte(0x7000), 66);
  EXPECT_STREQ(History().UndoName(), "writebyte(0x7000, 66)");
  // A line that only reads is no step.
  ASSERT_TRUE(Run("readbyte(0x7000)"));
  EXPECT_STREQ(result, "readbyte(0x7000) = 66");
  EXPECT_EQ(History().UndoCount(), 1);
  ASSERT_TRUE(UndoCommand());
  EXPECT_EQ(Image().ReadByte(0x7000), 0x11);
  ASSERT_TRUE(RedoCommand());
  EXPECT_EQ(Image().ReadByte(0x7000), 66);
}

}  // namespace
}  // namespace korvanel
