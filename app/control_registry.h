// The controls that scripts place on pages: their registry, creation, command routing and values.
#pragma once

#include <cstdint>
#include <type_traits>

#include "host/desktop.h"

namespace korvanel {

// One control made by a script.
struct ScriptControl {
  WindowHandle window = WindowHandle::None;  // None only in entries not in use
  const char* handler = nullptr;             // script function to run; pooled text, not owned
  int32_t kind = 0;                          // a ControlKind value
};

// Asks the page table for the window of page `page`. Returns false when the page
// names no page-table entry with a callback; otherwise true, with the page's
// window in *window (None when the page has no window of its own).
using PageWindowQuery = bool (*)(int page, WindowHandle* window);

// Installed by the shell once its pages exist; nullptr removes it. Until one is
// installed no page exists, and every creation returns -1 without a message.
void SetPageWindowQuery(PageWindowQuery query);

class ControlRegistry {
 public:
  static constexpr int32_t kCapacity = 512;
  // Entry i is the control with id kFirstId + i.
  static constexpr int32_t kFirstId = 1280;
  // Commands reach handlers only for the first 64 entries (ids 1280 to 1343).
  static constexpr int32_t kHandledCount = 64;
  // Edit box texts are read back through a buffer of this size.
  static constexpr int32_t kEditTextCapacity = 512;

  // The creation notifications that run a handler: a click of a push button,
  // radio button or check box, and a drop-down choice the user confirmed.
  static constexpr int kClicked = 0;
  static constexpr int kSelectionConfirmed = 9;

  // Makes a control of `kind` on `page` and returns its index, or -1 when none
  // was made. `handler` and `caption` must stay valid for the whole run (pooled texts).
  int32_t CreateControl(int x, int y, int width, int height, int page, const char* handler,
                        const char* caption, ControlKind kind);

  // Routes a page's command (control id, notification code) to the control's
  // handler script function. Always returns 0.
  int DispatchCommand(int id, int code);

  // The value built-ins, by the kind of entry `index`; an index outside the
  // registry gives 0 (SetItem) or -1 (GetItem) and touches no window.
  double SetItem(int32_t index, const char* text);
  double GetItem(int32_t index);

  // Destroys every registered control and empties the registry.
  void DestroyAll();

  int32_t Count() const { return count; }
  // Entry `index`, or nullptr when it is not in use.
  const ScriptControl* Entry(int32_t index) const {
    return index >= 0 && index < count ? &entries[index] : nullptr;
  }

 private:
  ScriptControl entries[kCapacity] = {};
  int32_t count = 0;
};

// The registry is constant-initialised and has no destructor, so the image's
// close step may still empty it during the program's static clean-up.
static_assert(std::is_trivially_destructible_v<ControlRegistry>);

// The one registry of the program.
ControlRegistry& Controls();

}  // namespace korvanel
