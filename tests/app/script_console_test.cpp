// The console's history of typed lines: Up and Down, duplicates, a full history.
#include <gtest/gtest.h>

#include <string>

#include "app/script_console.h"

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

}  // namespace
}  // namespace korvanel
