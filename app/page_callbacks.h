// The callbacks behind the pages: the four table pages, the three dialog pages
// that scripts fill with controls, "Digital Dash" and the three view tabs.
#pragma once

#include "app/page_table.h"

namespace korvanel {

// Table pages: show, hide, keys, the percent buttons and "Interpolate"; each
// returns its table's window.
WindowHandle FuelLoPageCallback(WindowHandle window, PageMessage kind, uintptr_t wParam,
                                intptr_t lParam);
WindowHandle FuelHiPageCallback(WindowHandle window, PageMessage kind, uintptr_t wParam,
                                intptr_t lParam);
WindowHandle IgnLoPageCallback(WindowHandle window, PageMessage kind, uintptr_t wParam,
                               intptr_t lParam);
WindowHandle IgnHiPageCallback(WindowHandle window, PageMessage kind, uintptr_t wParam,
                               intptr_t lParam);

// Dialog pages "Boost" (template 130), "Rev Limits" (131) and "Misc" (132):
// Create makes the page window once; each returns it (None before Create).
WindowHandle BoostPageCallback(WindowHandle window, PageMessage kind, uintptr_t wParam,
                               intptr_t lParam);
WindowHandle RevLimitsPageCallback(WindowHandle window, PageMessage kind, uintptr_t wParam,
                                   intptr_t lParam);
WindowHandle MiscPageCallback(WindowHandle window, PageMessage kind, uintptr_t wParam,
                              intptr_t lParam);

// "Digital Dash" (template 140) and "Datalogging" (141): pages the desktop
// fills with the log's readouts and its table, plot and replay; made, shown
// and hidden as the dialog pages are.
WindowHandle DigitalDashPageCallback(WindowHandle window, PageMessage kind, uintptr_t wParam,
                                     intptr_t lParam);
WindowHandle DatalogPageCallback(WindowHandle window, PageMessage kind, uintptr_t wParam,
                                 intptr_t lParam);

// The view tabs "Grid", "2D" and "3D": Show sets the view mode of all four
// tables and repaints them. Gives no window.
WindowHandle ViewTabCallback(WindowHandle window, PageMessage kind, uintptr_t wParam,
                             intptr_t lParam);

// Dialog page templates, in page order.
constexpr int kBoostTemplate = 130;
constexpr int kRevLimitsTemplate = 131;
constexpr int kMiscTemplate = 132;
constexpr int kDigitalDashTemplate = 140;
// The main tabs' entries of the two log pages.
constexpr int kDigitalDashPage = 7;
constexpr int kDatalogPage = 8;
constexpr int kDatalogTemplate = 141;

// The percent buttons' factors, single precision.
constexpr float kScaleUp1Factor = 1.01f;
constexpr float kScaleDown1Factor = 0.99f;
constexpr float kScaleUp5Factor = 1.05f;
constexpr float kScaleDown5Factor = 0.95f;
constexpr float kScaleUp10Factor = 1.1f;
constexpr float kScaleDown10Factor = 0.9f;

// The factor of a percent message (ScaleUp1 .. ScaleDown10); 0 for any other kind.
float ScaleFactorOf(PageMessage kind);
// Its button's caption, the name of its undo step ("+5%"); "" for any other kind.
const char* ScaleNameOf(PageMessage kind);

// Forgets the dialog pages and the view tab list (program start).
void ResetPageCallbacks();

}  // namespace korvanel
