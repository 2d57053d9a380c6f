// Tab switching by keyboard.
#include "app/tab_keys.h"

#include "table/table_window.h"

namespace korvanel {

namespace {

constexpr int32_t kFirstDigitKey = 0x30;  // "0"; "1" is 0x31

TabKeyAction Main(int32_t index) { return TabKeyAction{TabKeyTarget::MainTab, index}; }

// The tab `step` places on from `current`, wrapping round at either end.
int32_t Stepped(int32_t current, int32_t step, int32_t count) {
  // A selection outside the strip counts as tab 0, so Ctrl+Tab then goes to tab 1 of several.
  if (current < 0 || current >= count) current = 0;
  // The remainder keeps the dividend's sign, so count is added before the second one: from tab 0
  // of 4, a step of -1 gives -1, then 3. Count must be above zero, which TabForKey checks first.
  return ((current + step) % count + count) % count;
}

}  // namespace

TabKeyAction TabForKey(int32_t virtualKey, bool shift, bool ctrl, bool alt, int32_t currentMain,
                       int32_t mainCount, int32_t viewCount) {
  const int32_t digit = virtualKey - kFirstDigitKey;
  const bool isDigit = digit >= 1 && digit <= 9;
  // Ctrl and Alt held together match neither this branch nor the one below, so such a key gives
  // None.
  if (ctrl && !alt) {
    if (mainCount > 0 && virtualKey == VK_TAB) return Main(Stepped(currentMain, shift ? -1 : 1, mainCount));
    if (mainCount > 0 && !shift && virtualKey == VK_NEXT) return Main(Stepped(currentMain, 1, mainCount));
    if (mainCount > 0 && !shift && virtualKey == VK_PRIOR) return Main(Stepped(currentMain, -1, mainCount));
    if (!shift && isDigit && digit <= viewCount) return TabKeyAction{TabKeyTarget::ViewTab, digit - 1};
  }
  if (alt && !ctrl && !shift && isDigit && digit <= mainCount) return Main(digit - 1);
  return TabKeyAction{};
}

}  // namespace korvanel
