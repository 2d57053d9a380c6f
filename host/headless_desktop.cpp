// The headless desktop's pages, tabs and window placements.
#include "host/headless_desktop.h"

namespace korvanel {

WindowHandle HeadlessDesktop::CreatePageWindow(WindowHandle parent, int templateId) {
  if (parent == WindowHandle::None) return WindowHandle::None;  // a page is a child window
  pages.push_back(Page{parent, templateId});
  // The push comes first, so size() - 1 is the new page's index: the first page gets 0x8000, the
  // second 0x8001.
  return static_cast<WindowHandle>(kFirstPage + pages.size() - 1);
}

bool HeadlessDesktop::InsertTab(WindowHandle tabControl, const char* caption) {
  if (tabControl == WindowHandle::None) return false;
  tabs.push_back(Tab{tabControl, caption ? caption : ""});
  return true;
}

// All tab controls share `tabs`, so `index` counts only the records of this control, in insertion
// order: with tabs of A, B, A, index 1 of A is the third record. A negative index matches nothing.
bool HeadlessDesktop::SetTabCaption(WindowHandle tabControl, int index, const char* caption) {
  int seen = 0;
  for (Tab& tab : tabs) {
    if (tab.control != tabControl) continue;
    if (seen++ == index) {
      tab.caption = caption ? caption : "";
      return true;
    }
  }
  return false;
}

void HeadlessDesktop::MoveWindow(WindowHandle window, int x, int y, int width, int height) {
  if (window == WindowHandle::None) return;
  placements.push_back(Placement{window, x, y, width, height});
  if (placements.size() > kLoggedPlacements) placements.pop_front();
}

// Searches from the newest move back. The pointer refers into `placements` and dangles once
// MoveWindow drops that entry, after 256 later moves.
const HeadlessDesktop::Placement* HeadlessDesktop::LastPlacement(WindowHandle window) const {
  for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
    if (it->window == window) return &*it;
  }
  return nullptr;
}

}  // namespace korvanel
