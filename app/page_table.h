// The pages behind every tab of the program (the nine main tabs and the three
// view tabs), each driven through a callback that receives numbered messages.
#pragma once

#include <cstdint>

#include "host/desktop.h"

namespace korvanel {

// What a page callback is asked to do; the numbers are part of the protocol.
enum class PageMessage : int32_t {
  Show = 0,
  Hide = 1,
  Key = 2,
  Interpolate = 3,
  ScaleUp1 = 4,
  ScaleDown1 = 5,
  ScaleUp5 = 6,
  ScaleDown5 = 7,
  ScaleUp10 = 8,
  ScaleDown10 = 9,
  Create = 10,
  QueryWindow = 11,
};

// A page: (window, kind, wParam, lParam) -> the page's window, or None.
using PageCallback = WindowHandle (*)(WindowHandle window, PageMessage kind, uintptr_t wParam,
                                      intptr_t lParam);

class PageTable {
 public:
  // Every tab control shares these 32 entries; the program records twelve.
  static constexpr int kEntryCount = 32;

  // Appends a tab to `tabControl` and records its page: nothing is recorded
  // when the tab is refused or all 32 entries are taken. A page with a
  // callback receives Create (entry index, user data) with `mainWindow`.
  // Returns the new entry index, or -1.
  int AddTab(WindowHandle mainWindow, WindowHandle tabControl, PageCallback callback,
             void* userData, const char* caption);

  // Show to entry i (the sender as window, lParam i); Hide to entry i with the
  // main tab bar as window. Entries without a callback, or outside the table,
  // receive nothing.
  void ShowPage(WindowHandle window, int entry);
  void HidePage(int entry);

  // Sends a message to one entry; None when it has no callback.
  WindowHandle Send(int entry, WindowHandle window, PageMessage kind, uintptr_t wParam,
                    intptr_t lParam);
  // Sends a message to the current main page; None when it has no callback.
  WindowHandle SendToCurrent(WindowHandle window, PageMessage kind, uintptr_t wParam,
                             intptr_t lParam);
  bool CurrentHasCallback() const { return CallbackOf(currentPage) != nullptr; }

  // The window of entry i, asked with QueryWindow; false when it gives none.
  bool QueryWindow(int entry, WindowHandle* window);

  // The user data of the current main page; nullptr when the index is negative.
  void* CurrentPageData() const;

  // The main tab bar reports selection s: Hide to the current page, Show to s.
  // Selecting the current tab sends nothing.
  void OnMainTabChanged(int selection);

  PageCallback CallbackOf(int entry) const;
  void* UserDataOf(int entry) const;

  void Reset();  // back to the empty table of program start

  PageCallback callbacks[kEntryCount] = {};
  void* userData[kEntryCount] = {};
  int32_t entryCount = 0;
  int32_t currentPage = 0;
  WindowHandle mainTabBar = WindowHandle::None;
  int32_t mainTabCount = 0;  // tabs of the main tab bar; the view tabs follow them
};

// The one page table of the program.
PageTable& Pages();

}  // namespace korvanel
