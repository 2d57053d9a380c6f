// The page table: recording tabs, routing page messages, the main tab change.
#include "app/page_table.h"

namespace korvanel {

// Keeps one shared table of tab entries, each a callback with its user data, and turns tab events
// into messages to those callbacks. ShowPage, HidePage, QueryWindow and SendToCurrent go through
// Send, whose bounds-checked lookup makes a bad index or an entry without a callback answer None.
// AddTab appends entries, and OnMainTabChanged moves currentPage between them.
PageTable& Pages() {
  static PageTable table;
  return table;
}

static bool InTable(int entry) { return entry >= 0 && entry < PageTable::kEntryCount; }

PageCallback PageTable::CallbackOf(int entry) const {
  return InTable(entry) ? callbacks[entry] : nullptr;
}

void* PageTable::UserDataOf(int entry) const { return InTable(entry) ? userData[entry] : nullptr; }

int PageTable::AddTab(WindowHandle mainWindow, WindowHandle tabControl, PageCallback callback,
                      void* data, const char* caption) {
  // A 33rd tab would have no entry to go in: it is not inserted at all, so the
  // tab control never shows a tab that nothing answers for.
  if (entryCount >= kEntryCount) return -1;
  if (!TheDesktop().InsertTab(tabControl, caption)) return -1;
  int entry = entryCount;
  callbacks[entry] = callback;
  userData[entry] = data;
  // The entry is filled before Create goes out, so the callback can already look itself up, but
  // entryCount rises only after it returns.
  if (callback) {
    callback(mainWindow, PageMessage::Create, static_cast<uintptr_t>(entry),
             reinterpret_cast<intptr_t>(data));
  }
  ++entryCount;
  return entry;
}

WindowHandle PageTable::Send(int entry, WindowHandle window, PageMessage kind, uintptr_t wParam,
                             intptr_t lParam) {
  PageCallback callback = CallbackOf(entry);
  return callback ? callback(window, kind, wParam, lParam) : WindowHandle::None;
}

WindowHandle PageTable::SendToCurrent(WindowHandle window, PageMessage kind, uintptr_t wParam,
                                      intptr_t lParam) {
  return Send(currentPage, window, kind, wParam, lParam);
}

void PageTable::ShowPage(WindowHandle window, int entry) {
  Send(entry, window, PageMessage::Show, 0, entry);
}

void PageTable::HidePage(int entry) { Send(entry, mainTabBar, PageMessage::Hide, 0, entry); }

bool PageTable::QueryWindow(int entry, WindowHandle* window) {
  WindowHandle answer = Send(entry, WindowHandle::None, PageMessage::QueryWindow, 0, 0);
  if (window) *window = answer;
  return answer != WindowHandle::None;
}

void* PageTable::CurrentPageData() const {
  if (currentPage < 0) return nullptr;
  return UserDataOf(currentPage);
}

void PageTable::OnMainTabChanged(int selection) {
  if (selection == currentPage) return;
  // currentPage changes last, so during both calls SendToCurrent still reaches the old page. Going
  // from 0 to 3 sends Hide to 0, then Show to 3.
  HidePage(currentPage);
  ShowPage(mainTabBar, selection);
  currentPage = selection;
}

// No page gets a Hide; the tab bar handle and counts go too, and page 0 is current again.
void PageTable::Reset() { *this = PageTable(); }

}  // namespace korvanel
