// The keys that move between tabs, as desktop programs have them: Ctrl+Tab and
// Ctrl+Page Down to the next main tab, Ctrl+Shift+Tab and Ctrl+Page Up to the
// one before (both wrapping round), Alt+1 to Alt+9 to a main tab by its place,
// Ctrl+1, Ctrl+2 and Ctrl+3 to the Grid, 2D and 3D views.
#pragma once

#include <cstdint>

namespace korvanel {

enum class TabKeyTarget { None, MainTab, ViewTab };

struct TabKeyAction {
  TabKeyTarget target = TabKeyTarget::None;
  int32_t index = 0;  // the tab to select, counted from 0 in its own strip
};

// Virtual keys of the desktop that the tab keys use besides digits (0x30 + n).
constexpr int32_t VK_TAB = 0x09;

// What a key does to the tabs: `currentMain` is the selected main tab of
// `mainCount`, `viewCount` the number of view tabs. A key that is no tab key,
// or names a tab that does not exist (Alt+9 with eight tabs), is None, so it
// goes on as any other key would.
TabKeyAction TabForKey(int32_t virtualKey, bool shift, bool ctrl, bool alt, int32_t currentMain,
                       int32_t mainCount, int32_t viewCount);

}  // namespace korvanel
