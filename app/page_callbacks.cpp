// The page callbacks: table pages, dialog pages, "Digital Dash" and the view tabs.
#include "app/page_callbacks.h"

#include <cstdio>

#include "rom/stored_steps.h"
#include "rom/undo_history.h"
#include "table/hex_table.h"
#include "table/interpolate_selection.h"
#include "table/table_window.h"

namespace korvanel {

namespace {

// The dialog pages' windows, in the order Boost, Rev Limits, Misc.
constexpr int kDialogPageCount = 5;  // Boost, Rev Limits, Misc, Digital Dash, Datalogging
WindowHandle dialogPages[kDialogPageCount] = {};

// The view tabs' entries, in the order of their Create.
constexpr int kViewTabCount = 3;
int viewTabEntries[kViewTabCount] = {};
int viewTabCount = 0;

WindowHandle TablePage(TableNumber number, WindowHandle window, PageMessage kind,
                       uintptr_t wParam, intptr_t) {
  HexTable& table = Table(number);
  WindowHandle own = table.GetWindow();
  switch (kind) {
    case PageMessage::Show:
      TheDesktop().ShowWindow(own, true);
      break;
    case PageMessage::Hide:
      TheDesktop().ShowWindow(own, false);
      break;
    case PageMessage::Key: {
      // The key goes on to this page's table window, as a key of its own; each
      // press of an adjustment key is one undo step.
      float amount = 0;
      if (!AdjustAmountOf(static_cast<int32_t>(wParam), amount)) {
        // The view's own keys (Home in the 3D view) change no cell.
        OnKeyDown(table, static_cast<int32_t>(wParam));
        break;
      }
      // Each selected cell moves by whole stored steps of its column.
      char name[kUndoNameCapacity];
      std::snprintf(name, sizeof name, "Add %g", static_cast<double>(amount));
      UndoStep step(name, UndoScope::Tables);
      StepSelected(table, amount);
      break;
    }
    case PageMessage::Interpolate: {
      // Smooths the selection between its corners; the table repaints itself.
      UndoStep step("Interpolate", UndoScope::Tables);
      InterpolateSelection(table);
      break;
    }
    case PageMessage::ScaleUp1:
    case PageMessage::ScaleDown1:
    case PageMessage::ScaleUp5:
    case PageMessage::ScaleDown5:
    case PageMessage::ScaleUp10:
    case PageMessage::ScaleDown10:
      // The factor goes to the current page's table, which is this one: the
      // toolbar sends these to the current page only.
      if (auto* current = static_cast<HexTable*>(Pages().CurrentPageData())) {
        UndoStep step(ScaleNameOf(kind), UndoScope::Tables);
        current->MultiplySelected(ScaleFactorOf(kind));
      }
      // The main window does not clip its children: the table repaints too.
      TheDesktop().Invalidate(window, false);
      break;
    default:
      break;
  }
  return own;
}

WindowHandle DialogPage(int index, int templateId, WindowHandle window, PageMessage kind) {
  WindowHandle& page = dialogPages[index];
  switch (kind) {
    case PageMessage::Create:
      if (page == WindowHandle::None) page = TheDesktop().CreatePageWindow(window, templateId);
      break;
    case PageMessage::Show:
      TheDesktop().ShowWindow(page, true);
      break;
    case PageMessage::Hide:
      TheDesktop().ShowWindow(page, false);
      break;
    default:
      break;
  }
  return page;
}

}  // namespace

const char* ScaleNameOf(PageMessage kind) {
  switch (kind) {
    case PageMessage::ScaleUp1: return "+1%";
    case PageMessage::ScaleDown1: return "-1%";
    case PageMessage::ScaleUp5: return "+5%";
    case PageMessage::ScaleDown5: return "-5%";
    case PageMessage::ScaleUp10: return "+10%";
    case PageMessage::ScaleDown10: return "-10%";
    default: return "";
  }
}

float ScaleFactorOf(PageMessage kind) {
  switch (kind) {
    case PageMessage::ScaleUp1: return kScaleUp1Factor;
    case PageMessage::ScaleDown1: return kScaleDown1Factor;
    case PageMessage::ScaleUp5: return kScaleUp5Factor;
    case PageMessage::ScaleDown5: return kScaleDown5Factor;
    case PageMessage::ScaleUp10: return kScaleUp10Factor;
    case PageMessage::ScaleDown10: return kScaleDown10Factor;
    default: return 0.0f;
  }
}

WindowHandle FuelLoPageCallback(WindowHandle w, PageMessage k, uintptr_t wp, intptr_t lp) {
  return TablePage(kFuelLo, w, k, wp, lp);
}
WindowHandle FuelHiPageCallback(WindowHandle w, PageMessage k, uintptr_t wp, intptr_t lp) {
  return TablePage(kFuelHi, w, k, wp, lp);
}
WindowHandle IgnLoPageCallback(WindowHandle w, PageMessage k, uintptr_t wp, intptr_t lp) {
  return TablePage(kIgnLo, w, k, wp, lp);
}
WindowHandle IgnHiPageCallback(WindowHandle w, PageMessage k, uintptr_t wp, intptr_t lp) {
  return TablePage(kIgnHi, w, k, wp, lp);
}

WindowHandle BoostPageCallback(WindowHandle w, PageMessage k, uintptr_t, intptr_t) {
  return DialogPage(0, kBoostTemplate, w, k);
}
WindowHandle RevLimitsPageCallback(WindowHandle w, PageMessage k, uintptr_t, intptr_t) {
  return DialogPage(1, kRevLimitsTemplate, w, k);
}
WindowHandle MiscPageCallback(WindowHandle w, PageMessage k, uintptr_t, intptr_t) {
  return DialogPage(2, kMiscTemplate, w, k);
}

WindowHandle DigitalDashPageCallback(WindowHandle w, PageMessage k, uintptr_t, intptr_t) {
  return DialogPage(3, kDigitalDashTemplate, w, k);
}
WindowHandle DatalogPageCallback(WindowHandle w, PageMessage k, uintptr_t, intptr_t) {
  return DialogPage(4, kDatalogTemplate, w, k);
}

WindowHandle ViewTabCallback(WindowHandle, PageMessage kind, uintptr_t wParam, intptr_t lParam) {
  if (kind == PageMessage::Create) {
    // Only three view tabs exist; a further Create has no place in the list.
    if (viewTabCount < kViewTabCount) viewTabEntries[viewTabCount++] = static_cast<int>(wParam);
  } else if (kind == PageMessage::Show) {
    int mode = -1;
    for (int i = 0; i < viewTabCount; ++i) {
      if (viewTabEntries[i] == lParam) {
        mode = i;
        break;
      }
    }
    if (mode < 0) return WindowHandle::None;  // not a view tab: the mode stays
    for (int number : kProcessingOrder) Table(static_cast<TableNumber>(number)).viewMode = mode;
    for (int number : kProcessingOrder) Table(static_cast<TableNumber>(number)).Invalidate(true);
  }
  return WindowHandle::None;
}

void ResetPageCallbacks() {
  for (WindowHandle& page : dialogPages) page = WindowHandle::None;
  viewTabCount = 0;
}

}  // namespace korvanel
