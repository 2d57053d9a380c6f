// The main window's creation steps, its layout rule and the headless main window.
#include "app/main_window_setup.h"

#include "app/control_registry.h"
#include "app/page_callbacks.h"
#include "app/page_table.h"
#include "app/program.h"
#include "host/headless_desktop.h"
#include "rom/map_codecs.h"
#include "rom/session.h"
#include "table/hex_table.h"
#include "table/table_window.h"

namespace korvanel {

// The object is built on the first call and lives until the program ends. ResetShell assigns a new
// value to it, so references taken earlier stay valid.
ShellWindows& Shell() {
  static ShellWindows windows;
  return windows;
}

namespace {

struct PageRow {
  const char* caption;
  PageCallback callback;
  int table;  // the page's table number, or -1 for none
};

// The main tabs in tab order; scripts name the pages by these positions.
constexpr PageRow kMainPages[] = {
    {"Fuel Lo", FuelLoPageCallback, kFuelLo},
    {"Fuel Hi", FuelHiPageCallback, kFuelHi},
    {"Ign Lo", IgnLoPageCallback, kIgnLo},
    {"Ign Hi", IgnHiPageCallback, kIgnHi},
    {"Boost", BoostPageCallback, -1},
    {"Rev Limits", RevLimitsPageCallback, -1},
    {"Misc", MiscPageCallback, -1},
    {"Digital Dash", DigitalDashPageCallback, -1},
    {"Datalogging", DatalogPageCallback, -1},
};

constexpr const char* kViewTabs[] = {"Grid", "2D", "3D"};

// Keeps subtractions in the layout from producing negative sizes when the window is smaller than
// its margins and toolbar.
int ClampToZero(int n) { return n < 0 ? 0 : n; }

// The control registry's way to the pages: a page with a callback is asked for
// its window, which may be none.
bool QueryPageWindow(int page, WindowHandle* window) {
  // The result says whether the page has a callback, not whether it has a window: true with
  // WindowHandle::None is a valid answer. `window` may be null when only that is asked.
  PageCallback callback = Pages().CallbackOf(page);
  if (!callback) return false;
  WindowHandle answer = callback(WindowHandle::None, PageMessage::QueryWindow, 0, 0);
  if (window) *window = answer;
  return true;
}

}  // namespace

// Has to run before CreateViewTabs, which takes the main window from Shell() instead of a
// parameter.
void CreateMainTabs(WindowHandle mainWindow, WindowHandle mainTabBar) {
  Shell().mainWindow = mainWindow;
  Shell().mainTabBar = mainTabBar;
  PageTable& pages = Pages();
  pages.mainTabBar = mainTabBar;
  for (const PageRow& row : kMainPages) {
    // The menu commands cast the current page's data to HexTable, so a page without a map must
    // carry nullptr and no other kind of data.
    void* data = row.table >= 0 ? TableByNumber(row.table) : nullptr;
    if (pages.AddTab(mainWindow, mainTabBar, row.callback, data, row.caption) >= 0) {
      // Counts only tabs that were really added; a negative result from AddTab leaves the count
      // alone.
      ++pages.mainTabCount;
    }
  }
  SetPageWindowQuery(QueryPageWindow);
  InstallProgramHooks();
}

void CreateViewTabs(WindowHandle toolbar, WindowHandle viewTabStrip) {
  Shell().toolbar = toolbar;
  Shell().viewTabStrip = viewTabStrip;
  for (const char* caption : kViewTabs) {
    // View tabs join the same page table as the main tabs but are not counted in mainTabCount.
    Pages().AddTab(Shell().mainWindow, viewTabStrip, ViewTabCallback, nullptr, caption);
  }
}

void SetUpTables() { InstallTableCodecs(ProgramSession()); }

void ShowFirstPage() {
  Pages().currentPage = 0;
  Pages().ShowPage(Shell().mainWindow, 0);
}

// The toolbar sits at the bottom and pages fill the space between kPageTop and it. With 768, 85
// and 4, a page is 679 - kPageTop high.
void LayOutMainWindow(int width, int height, int toolbarHeight, int frameHeight) {
  Desktop& desktop = TheDesktop();
  width = ClampToZero(width);
  height = ClampToZero(height);
  desktop.MoveWindow(Shell().mainTabBar, 0, 0, width, height);
  desktop.MoveWindow(Shell().toolbar, kToolbarMargin, height - toolbarHeight - kToolbarMargin,
                     ClampToZero(width - 2 * kToolbarMargin), toolbarHeight);
  int pageHeight = ClampToZero(height - toolbarHeight - frameHeight - kPageTop);
  PageTable& pages = Pages();
  for (int entry = 0; entry < pages.entryCount; ++entry) {
    WindowHandle page = WindowHandle::None;
    // Entries of both tab strips are asked; those that give no answer are skipped.
    if (pages.QueryWindow(entry, &page)) desktop.MoveWindow(page, 0, kPageTop, width, pageHeight);
  }
}

void CreateHeadlessMainWindow() {
  CreateMainTabs(HeadlessDesktop::kMainWindow, HeadlessDesktop::kMainTabBar);
  CreateViewTabs(HeadlessDesktop::kToolbar, HeadlessDesktop::kViewTabStrip);
  for (int number : kProcessingOrder) {
    HexTable& table = Table(static_cast<TableNumber>(number));
    // Each table gets a distinct made-up handle: number 2 becomes kFirstTableWindow + 2. It is set
    // before Register receives the table.
    table.window = static_cast<WindowHandle>(HeadlessDesktop::kFirstTableWindow +
                                             static_cast<std::uintptr_t>(number));
    TableWindows().Register(&table);
  }
  SetUpTables();
  ShowFirstPage();
  // A toolbar of 52 dialog units is 85 pixels high in the usual dialog font.
  LayOutMainWindow(1024, 768, 85, 4);
}

// The page query is removed first, so the control registry no longer reaches QueryPageWindow while
// the page table is being emptied.
void ResetShell() {
  SetPageWindowQuery(nullptr);
  TableWindows().Reset();
  Pages().Reset();
  ResetPageCallbacks();
  Shell() = ShellWindows();
}

}  // namespace korvanel
