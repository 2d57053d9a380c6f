// Which tab a key selects: the cases of Ctrl+Tab, Ctrl+Page keys, Alt and Ctrl digits.
#include <gtest/gtest.h>

#include "app/tab_keys.h"
#include "table/table_window.h"

namespace korvanel {
namespace {

// One row of the table below: the arguments of a TabForKey call and the answer expected from it.
// The index counts from 0 and has a meaning only when target is not None.
struct TabKeyCase {
  const char* name;
  int32_t key;
  bool shift, ctrl, alt;
  int32_t current;
  TabKeyTarget target;
  int32_t index;
};

// Digit key codes follow each other, so kDigit1 + 8 is 0x39, the 9 key, and tab index is key minus
// kDigit1.
constexpr int32_t kDigit1 = 0x31;

TEST(TabKeys, EachKeyPicksItsTabAndOthersPickNone) {
  const TabKeyCase cases[] = {
      {"Ctrl+Tab goes on", VK_TAB, false, true, false, 0, TabKeyTarget::MainTab, 1},
      {"Ctrl+Tab wraps to the first", VK_TAB, false, true, false, 8, TabKeyTarget::MainTab, 0},
      {"Ctrl+Shift+Tab goes back", VK_TAB, true, true, false, 3, TabKeyTarget::MainTab, 2},
      {"Ctrl+Shift+Tab wraps to the last", VK_TAB, true, true, false, 0, TabKeyTarget::MainTab, 8},
      {"Ctrl+Page Down goes on", VK_NEXT, false, true, false, 2, TabKeyTarget::MainTab, 3},
      {"Ctrl+Page Up goes back", VK_PRIOR, false, true, false, 0, TabKeyTarget::MainTab, 8},
      {"Alt+1 is the first tab", kDigit1, false, false, true, 5, TabKeyTarget::MainTab, 0},
      {"Alt+9 is the ninth", kDigit1 + 8, false, false, true, 0, TabKeyTarget::MainTab, 8},
      {"Ctrl+1 is Grid", kDigit1, false, true, false, 4, TabKeyTarget::ViewTab, 0},
      {"Ctrl+3 is 3D", kDigit1 + 2, false, true, false, 4, TabKeyTarget::ViewTab, 2},
      {"Ctrl+4 names no view", kDigit1 + 3, false, true, false, 4, TabKeyTarget::None, 0},
      {"Page Down alone is a key of the cells", VK_NEXT, false, false, false, 0, TabKeyTarget::None, 0},
      {"Tab alone moves the focus", VK_TAB, false, false, false, 0, TabKeyTarget::None, 0},
      {"Alt+0 names no tab", 0x30, false, false, true, 0, TabKeyTarget::None, 0},
      {"a digit alone is typed", kDigit1, false, false, false, 0, TabKeyTarget::None, 0},
      {"Ctrl+Alt+1 is neither", kDigit1, false, true, true, 0, TabKeyTarget::None, 0},
  };
  for (const TabKeyCase& c : cases) {
    // Every row has 9 main tabs and 3 views, so going on from tab 8 wraps to 0, and Ctrl+4, index
    // 3, lies past the last view.
    TabKeyAction action = TabForKey(c.key, c.shift, c.ctrl, c.alt, c.current, 9, 3);
    EXPECT_EQ(action.target, c.target) << c.name;
    if (c.target != TabKeyTarget::None) {
      EXPECT_EQ(action.index, c.index) << c.name;
    }
  }
}

TEST(TabKeys, FewerTabsThanTheDigitLeaveTheKeyAlone) {
  // The 5 key asks for index 4, one past the last of four tabs.
  EXPECT_EQ(TabForKey(kDigit1 + 4, false, false, true, 0, 4, 3).target, TabKeyTarget::None);
  // With no main tabs there is nothing to step to, so the count of 0 must be handled before any
  // wrapping.
  EXPECT_EQ(TabForKey(VK_TAB, false, true, false, 0, 0, 3).target, TabKeyTarget::None);
  // A current tab outside the strip starts from the first.
  TabKeyAction action = TabForKey(VK_TAB, false, true, false, -1, 9, 3);
  // The current tab -1 is taken as 0 and then stepped; plain -1 + 1 would give 0 instead.
  EXPECT_EQ(action.index, 1);
}

}  // namespace
}  // namespace korvanel
