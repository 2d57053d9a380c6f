// The page table, the page callbacks, the main tab change and the layout rule,
// on a headless main window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/adjust_toolbar.h"
#include "app/control_registry.h"
#include "app/page_callbacks.h"
#include "table/table_window.h"
#include "shell_fixture.h"

namespace korvanel::testing {
namespace {

using PageTableTest = ShellFixture;

// The fixture's SetUp has already created the window, so this test only reads what creation left
// behind. Each row is checked on both sides: the tab the desktop recorded, and the callback and
// data the page table holds at the same index. Only the four table pages carry user data, a
// pointer to their table.
TEST_F(PageTableTest, CreationRecordsTwelveEntriesInTabOrder) {
  struct Row {
    const char* caption;
    WindowHandle tabControl;
    PageCallback callback;
    void* data;
  };
  const WindowHandle bar = HeadlessDesktop::kMainTabBar, strip = HeadlessDesktop::kViewTabStrip;
  const Row rows[] = {
      {"Fuel Lo", bar, FuelLoPageCallback, &Table(kFuelLo)},
      {"Fuel Hi", bar, FuelHiPageCallback, &Table(kFuelHi)},
      {"Ign Lo", bar, IgnLoPageCallback, &Table(kIgnLo)},
      {"Ign Hi", bar, IgnHiPageCallback, &Table(kIgnHi)},
      {"Boost", bar, BoostPageCallback, nullptr},
      {"Rev Limits", bar, RevLimitsPageCallback, nullptr},
      {"Misc", bar, MiscPageCallback, nullptr},
      {"Digital Dash", bar, DigitalDashPageCallback, nullptr},
      {"Datalogging", bar, DatalogPageCallback, nullptr},
      {"Grid", strip, ViewTabCallback, nullptr},
      {"2D", strip, ViewTabCallback, nullptr},
      {"3D", strip, ViewTabCallback, nullptr},
  };
  PageTable& pages = Pages();
  // The sizes are asserted, not just expected, because the loop below indexes both lists up to 11.
  ASSERT_EQ(pages.entryCount, 12);
  EXPECT_EQ(pages.mainTabCount, 9);
  ASSERT_EQ(desktop.tabs.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(rows[i].caption);
    EXPECT_EQ(desktop.tabs[i].caption, rows[i].caption);
    EXPECT_EQ(desktop.tabs[i].control, rows[i].tabControl);
    EXPECT_EQ(pages.CallbackOf(i), rows[i].callback);
    EXPECT_EQ(pages.UserDataOf(i), rows[i].data);
  }
  // Create made the three dialog pages and the two log pages, children of the main window.
  ASSERT_EQ(desktop.pages.size(), 5u);
  // Entry, template and handle advance together from Boost on: entry 4 has template 130 and handle
  // kFirstPage, entry 8 has template 141 and handle kFirstPage + 4.
  const int templates[] = {130, 131, 132, 140, 141};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(desktop.pages[i].templateId, templates[i]);
    EXPECT_EQ(desktop.pages[i].parent, HeadlessDesktop::kMainWindow);
    WindowHandle page = WindowHandle::None;
    EXPECT_TRUE(pages.QueryWindow(4 + i, &page));
    EXPECT_EQ(page, static_cast<WindowHandle>(HeadlessDesktop::kFirstPage + i));
  }
  EXPECT_EQ(pages.currentPage, 0);
  EXPECT_EQ(pages.CurrentPageData(), &Table(kFuelLo));
  // The four table windows, found again by their handles.
  EXPECT_EQ(TableWindows().Count(), 4);
  for (TableNumber n : {kFuelLo, kFuelHi, kIgnLo, kIgnHi})
    EXPECT_EQ(TableWindows().Find(TableWindow(n)), &Table(n));
}

// SetUp clears the show log after its own creation, so the window is created a second time on a
// desktop whose log starts empty. A single entry means the other pages were neither shown nor
// hidden.
TEST_F(PageTableTest, CreationShowsFuelLoAndNothingElse) {
  RecordingDesktop fresh;
  InstallDesktop(&fresh);
  ResetShell();
  CreateHeadlessMainWindow();
  ASSERT_EQ(fresh.shown.size(), 1u);
  EXPECT_EQ(fresh.shown[0].first, TableWindow(kFuelLo));
  EXPECT_TRUE(fresh.shown[0].second);
  // The local desktop ends with this test while TearDown still has the shell to reset, so the
  // fixture's desktop goes back in first.
  InstallDesktop(&desktop);
}

TEST_F(PageTableTest, PagesWithoutWindowsAreNotPlaced) {
  // The three script pages, Digital Dash and Datalogging are placed; the view
  // tabs give no window to place.
  int placedPages = 0;
  // SetUp clears the show and repaint logs but keeps the placements, so those made at creation are
  // still here. Placements are counted, not distinct windows, so a page placed twice would fail
  // too.
  for (const auto& placement : desktop.placements) {
    auto n = static_cast<std::uintptr_t>(placement.window);
    if (n >= HeadlessDesktop::kFirstPage && n < HeadlessDesktop::kFirstControl) ++placedPages;
  }
  EXPECT_EQ(placedPages, 5);
  for (int entry : {7, 8}) {
    WindowHandle window = WindowHandle::None;
    EXPECT_TRUE(Pages().QueryWindow(entry, &window)) << entry;
    EXPECT_NE(window, WindowHandle::None);
  }
  for (int entry : {9, 10, 11}) {
    // Starting from a real handle shows that a failed query overwrites the caller's variable with
    // None instead of leaving it alone.
    WindowHandle window = HeadlessDesktop::kMainWindow;
    EXPECT_FALSE(Pages().QueryWindow(entry, &window)) << entry;
    EXPECT_EQ(window, WindowHandle::None);
  }
}

// Layout of a client area W x H with toolbar height T and frame height F.
struct LayoutCase {
  int width, height, toolbar, frame;
  // The expected results: toolbarY is height - toolbar - frame and may go negative; toolbarWidth
  // is width - 8 and pageHeight is toolbarY - 25, both held at 0. For 800 x 600 with 60 and 4 that
  // gives 536, 792 and 511.
  int toolbarY, toolbarWidth, pageHeight;
};

class LayoutTest : public ShellFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, PlacesTabBarToolbarAndEveryPageWindow) {
  const LayoutCase& c = GetParam();
  // Creation has already laid the window out once; those placements would otherwise be part of the
  // count of eleven below.
  desktop.placements.clear();
  LayOutMainWindow(c.width, c.height, c.toolbar, c.frame);
  const auto* bar = desktop.LastPlacement(HeadlessDesktop::kMainTabBar);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->x, 0);
  EXPECT_EQ(bar->width, c.width < 0 ? 0 : c.width);
  const auto* toolbar = desktop.LastPlacement(HeadlessDesktop::kToolbar);
  ASSERT_NE(toolbar, nullptr);
  // The toolbar starts 4 in from the left and is 8 narrower than the window, which leaves 4 on the
  // right: a width of 1024 gives 1016.
  EXPECT_EQ(toolbar->x, 4);
  EXPECT_EQ(toolbar->y, c.toolbarY);
  EXPECT_EQ(toolbar->width, c.toolbarWidth);
  EXPECT_EQ(toolbar->height, c.toolbar);
  // Four table windows, three dialog pages and the two log pages, in entry
  // order, after the toolbar.
  ASSERT_EQ(desktop.placements.size(), 2u + 9u);
  // Placements 0 and 1 belong to the tab bar and the toolbar, so page entry n is found at index n
  // + 2.
  for (size_t i = 2; i < desktop.placements.size(); ++i) {
    const auto& page = desktop.placements[i];
    EXPECT_EQ(page.x, 0);
    EXPECT_EQ(page.y, 25);
    EXPECT_EQ(page.height, c.pageHeight);
    EXPECT_GE(page.width, 0);
  }
  EXPECT_EQ(desktop.placements[2].window, TableWindow(kFuelLo));
  EXPECT_EQ(desktop.placements[5].window, TableWindow(kIgnHi));
}

// In the 3 x 10 case the toolbar lands at 10 - 85 - 4 = -79, above the client area, while its
// width of 3 - 8 and the page height of -79 - 25 both come out as 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LayoutTest,
    ::testing::Values(LayoutCase{1024, 768, 85, 4, 768 - 85 - 4, 1016, 768 - 85 - 4 - 25},
                      LayoutCase{800, 600, 60, 4, 536, 792, 511},
                      // A window made very small: nothing gets a negative size.
                      LayoutCase{3, 10, 85, 4, 10 - 85 - 4, 0, 0},
                      LayoutCase{0, 0, 85, 4, -89, 0, 0}));

// The log's order proves that the old page is hidden before the new one is shown. The current
// page's data changes along with it and is null on a dialog page, which was added without user
// data.
TEST_F(PageTableTest, TabChangeHidesTheOldPageAndShowsTheNewOne) {
  Pages().OnMainTabChanged(2);  // Ign Lo
  ASSERT_EQ(desktop.shown.size(), 2u);
  EXPECT_EQ(desktop.shown[0], std::make_pair(TableWindow(kFuelLo), false));
  EXPECT_EQ(desktop.shown[1], std::make_pair(TableWindow(kIgnLo), true));
  EXPECT_EQ(Pages().CurrentPageData(), &Table(kIgnLo));

  desktop.shown.clear();
  Pages().OnMainTabChanged(5);  // Rev Limits: a dialog page
  ASSERT_EQ(desktop.shown.size(), 2u);
  EXPECT_EQ(desktop.shown[0], std::make_pair(TableWindow(kIgnLo), false));
  EXPECT_EQ(desktop.shown[1].first, static_cast<WindowHandle>(HeadlessDesktop::kFirstPage + 1));
  EXPECT_EQ(Pages().CurrentPageData(), nullptr);

  desktop.shown.clear();
  Pages().OnMainTabChanged(5);  // already current: neither Hide nor Show
  Pages().OnMainTabChanged(8);  // Datalogging: Rev Limits hides, its page shows
  Pages().OnMainTabChanged(7);  // Digital Dash: Datalogging hides, the dash shows
  // Three calls leave four entries: none from the first, then a hide and a show from each of the
  // other two.
  ASSERT_EQ(desktop.shown.size(), 4u);
  EXPECT_EQ(desktop.shown[0],
            std::make_pair(static_cast<WindowHandle>(HeadlessDesktop::kFirstPage + 1), false));
  EXPECT_EQ(desktop.shown[1],
            std::make_pair(static_cast<WindowHandle>(HeadlessDesktop::kFirstPage + 4), true));
  EXPECT_EQ(desktop.shown[2],
            std::make_pair(static_cast<WindowHandle>(HeadlessDesktop::kFirstPage + 4), false));
  EXPECT_EQ(desktop.shown[3],
            std::make_pair(static_cast<WindowHandle>(HeadlessDesktop::kFirstPage + 3), true));
  EXPECT_EQ(Pages().currentPage, 7);
}

TEST_F(PageTableTest, MessagesOutsideTheTableReachNobody) {
  PageTable& pages = Pages();
  // Valid entries are 0 to 11, so -1 and 12 sit just outside either end. Send has to answer None
  // for them, and ShowPage and HidePage have to leave the show log empty.
  for (int entry : {-1, 12, 31, 32, 1000}) {
    EXPECT_EQ(pages.Send(entry, WindowHandle::None, PageMessage::Show, 0, entry),
              WindowHandle::None);
    pages.ShowPage(WindowHandle::None, entry);
    pages.HidePage(entry);
  }
  EXPECT_TRUE(desktop.shown.empty());
  // With no valid current entry, both calls below must answer without reading the table at that
  // index.
  pages.currentPage = -1;
  EXPECT_EQ(pages.CurrentPageData(), nullptr);
  EXPECT_FALSE(pages.CurrentHasCallback());
}

// The callback is a plain function with no object of its own, so its count lives at namespace
// scope and the test sets it to 0 before use.
int createCount = 0;
WindowHandle CountingCallback(WindowHandle, PageMessage kind, uintptr_t, intptr_t) {
  if (kind == PageMessage::Create) ++createCount;
  return WindowHandle::None;
}

// Refuses a tab by its caption, so one desktop can both reject the first AddTab and accept the
// later ones through the base class, which records them.
class RefusingDesktop : public HeadlessDesktop {
 public:
  bool InsertTab(WindowHandle control, const char* caption) override {
    if (std::strcmp(caption, "refused") == 0) return false;
    return HeadlessDesktop::InsertTab(control, caption);
  }
};

// A refused tab must leave no trace: AddTab returns -1, the count stays 0 and the callback gets no
// Create. The same holds for a tab added once the table is full.
TEST_F(PageTableTest, RefusedTabsAndAFullTableRecordNothing) {
  RefusingDesktop refusing;
  InstallDesktop(&refusing);
  // A table of its own starts empty, whereas Pages() already holds the twelve entries made by
  // SetUp.
  PageTable pages;
  createCount = 0;
  int marker = 0;
  EXPECT_EQ(pages.AddTab(WindowHandle::None, HeadlessDesktop::kMainTabBar, CountingCallback,
                         &marker, "refused"),
            -1);
  EXPECT_EQ(pages.entryCount, 0);
  EXPECT_EQ(createCount, 0);
  for (int i = 0; i < PageTable::kEntryCount; ++i) {
    EXPECT_EQ(pages.AddTab(WindowHandle::None, HeadlessDesktop::kMainTabBar, CountingCallback,
                           &marker, "tab"),
              i);
  }
  EXPECT_EQ(pages.AddTab(WindowHandle::None, HeadlessDesktop::kMainTabBar, CountingCallback,
                         &marker, "one too many"),
            -1);
  EXPECT_EQ(pages.entryCount, PageTable::kEntryCount);
  EXPECT_EQ(createCount, PageTable::kEntryCount);
  // The tab that did not fit is missing from the desktop as well, so the bar and the table still
  // agree on how many tabs there are.
  EXPECT_EQ(refusing.tabs.size(), static_cast<size_t>(PageTable::kEntryCount));
  InstallDesktop(&desktop);
}

TEST_F(PageTableTest, DialogPagesAreMadeOnceAndAnswerEveryKind) {
  WindowHandle boost = BoostPageCallback(WindowHandle::None, PageMessage::QueryWindow, 0, 0);
  ASSERT_NE(boost, WindowHandle::None);
  // A second Create keeps the page that exists.
  EXPECT_EQ(BoostPageCallback(HeadlessDesktop::kMainWindow, PageMessage::Create, 4, 0), boost);
  EXPECT_EQ(desktop.pages.size(), 5u);
  // A dialog page has nothing to do for these kinds, yet it still answers with its window, and the
  // empty logs below show that it neither shows nor repaints anything.
  for (PageMessage kind : {PageMessage::Key, PageMessage::Interpolate, PageMessage::ScaleUp5}) {
    EXPECT_EQ(BoostPageCallback(WindowHandle::None, kind, 0, 0), boost);
  }
  EXPECT_TRUE(desktop.shown.empty());
  EXPECT_TRUE(desktop.invalidated.empty());
}

TEST_F(PageTableTest, ViewTabsSwitchAllFourTablesAtOnce) {
  // Grid comes last so that returning to mode 0 is a real change from mode 2 and not just the
  // value a table might start with.
  for (int selection : {1, 2, 0}) {
    desktop.invalidated.clear();
    OnViewTabChanged(selection);  // entry 9 + selection
    for (int n = 0; n < kTableCount; ++n) {
      // The strip's positions are the modes: Grid 0, 2D 1, 3D 2.
      EXPECT_EQ(Table(static_cast<TableNumber>(n)).viewMode, selection)
          << "table " << n << " selection " << selection;
    }
    // Repainted with erasing, in the order Ign Lo, Ign Hi, Fuel Lo, Fuel Hi.
    ASSERT_EQ(desktop.invalidated.size(), 4u);
    // kProcessingOrder turns a repaint position into a table number, so the order of the repaints
    // is checked along with their count.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(desktop.invalidated[i],
                std::make_pair(TableWindow(static_cast<TableNumber>(kProcessingOrder[i])), true));
    }
  }
  // An entry that is no view tab leaves the mode as it is.
  Table(kFuelLo).viewMode = kGraphView;
  // Entry 4 is Boost, a main tab, so it lies outside the view entries 9 to 11.
  ViewTabCallback(WindowHandle::None, PageMessage::Show, 0, 4);
  EXPECT_EQ(Table(kFuelLo).viewMode, kGraphView);
}

// The same cell is selected in both tables, so a key delivered to the wrong one would change Fuel
// Lo and be noticed.
TEST_F(PageTableTest, KeysReachOnlyTheCurrentTablePage) {
  Table(kIgnLo).SetSelected(1, 1, true);
  Table(kFuelLo).SetSelected(1, 1, true);
  const float ignBefore = Table(kIgnLo).GetValue(1, 1);
  const float fuelBefore = Table(kFuelLo).GetValue(1, 1);
  SelectPage(2);  // Ign Lo
  struct {
    int32_t key;
    float change;
  } keys[] = {{VK_ADD, 0.25f}, {VK_SUBTRACT, -0.25f}, {VK_PRIOR, 5.0f}, {VK_NEXT, -5.0f},
              {0x41, 0.0f}};
  // The expected value is a running sum: VK_ADD gives +0.25, VK_SUBTRACT returns to the start,
  // VK_PRIOR gives +5, VK_NEXT returns again, and 0x41 changes nothing. The fixture's PlainAdd
  // applies these amounts unscaled.
  float expected = ignBefore;
  for (const auto& k : keys) {
    Pages().SendToCurrent(HeadlessDesktop::kMainWindow, PageMessage::Key, k.key, 1);
    expected += k.change;
    EXPECT_FLOAT_EQ(Table(kIgnLo).GetValue(1, 1), expected) << k.key;
  }
  EXPECT_EQ(Table(kFuelLo).GetValue(1, 1), fuelBefore);
  // A dialog page ignores keys, and so does Datalogging.
  for (int page : {5, 8}) {
    SelectPage(page);
    Pages().SendToCurrent(HeadlessDesktop::kMainWindow, PageMessage::Key, VK_ADD, 1);
  }
  EXPECT_FLOAT_EQ(Table(kIgnLo).GetValue(1, 1), expected);
  EXPECT_EQ(Table(kFuelLo).GetValue(1, 1), fuelBefore);
}

TEST_F(PageTableTest, InterpolateActsOnTablePagesOnly) {
  HexTable& table = Table(kFuelHi);
  table.SetValue(0, 1, 10.0f);
  table.SetValue(1, 1, 99.0f);
  table.SetValue(2, 1, 99.0f);
  table.SetValue(3, 1, 40.0f);
  // The selection covers columns 0 to 3 of row 1. The inner cells hold 99, well off the line from
  // 10 to 40, so a run that did nothing cannot pass for a result.
  for (int c = 0; c < 4; ++c) table.SetSelected(c, 1, true);
  // The selection in Fuel Hi stands, but the button goes by the current page, so the 99 must
  // survive.
  SelectPage(4);  // Boost: nothing
  RunToolbarButton(kInterpolateButton, 0, 0);
  EXPECT_EQ(table.GetValue(1, 1), 99.0f);
  // The step is (40 - 10) / 3 = 10, which gives 20 and 30 for the inner cells and keeps both ends.
  SelectPage(1);  // Fuel Hi: linear along the row between its end values
  RunToolbarButton(kInterpolateButton, 0, 0);
  EXPECT_FLOAT_EQ(table.GetValue(0, 1), 10.0f);
  EXPECT_FLOAT_EQ(table.GetValue(1, 1), 20.0f);
  EXPECT_FLOAT_EQ(table.GetValue(2, 1), 30.0f);
  EXPECT_FLOAT_EQ(table.GetValue(3, 1), 40.0f);
}

class PageControlsTest : public ShellFixture {
 protected:
  void TearDown() override {
    // The controls are destroyed first, while the pages and the desktop they were made on are
    // still in place; the base TearDown resets the shell and uninstalls the desktop.
    Controls().DestroyAll();
    ShellFixture::TearDown();
  }
  // Only the page varies between the tests. The result is the index of the new control's entry, or
  // -1 when it is refused.
  int Create(int page) {
    return Controls().CreateControl(5, 6, 70, 20, page, "handler", "caption", ControlKind::Button);
  }
};

TEST_F(PageControlsTest, ControlsGoOnThePagesThatGiveWindows) {
  struct Case {
    int page;
    WindowHandle parent;
  } cases[] = {
      {4, static_cast<WindowHandle>(HeadlessDesktop::kFirstPage + 0)},
      {5, static_cast<WindowHandle>(HeadlessDesktop::kFirstPage + 1)},
      {6, static_cast<WindowHandle>(HeadlessDesktop::kFirstPage + 2)},
      {0, TableWindow(kFuelLo)},  // a table page gives its table window
  };
  int index = 0;
  for (const Case& c : cases) {
    // Indexes are handed out in order of creation, whatever the page, and the window id follows
    // them: the fourth control has index 3 and id 1283.
    EXPECT_EQ(Create(c.page), index) << c.page;
    const auto* control = desktop.FindControl(Controls().Entry(index)->window);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parent, c.parent);
    EXPECT_EQ(control->id, 1280 + index);
    ++index;
  }
  EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(PageControlsTest, PagesWithoutWindowsRefuseControls) {
  // Pages outside the table have no callback: refused silently.
  for (int page : {12, -1, 40}) EXPECT_EQ(Create(page), -1) << page;
  EXPECT_TRUE(desktop.messages.empty());
  // The view tabs answer but give no window.
  for (int page : {9, 10, 11}) {
    desktop.messages.clear();
    EXPECT_EQ(Create(page), -1) << page;
    // Both steps report: first the query for the page's window, then the creation that depended on
    // it.
    ASSERT_EQ(desktop.messages.size(), 2u) << page;
    EXPECT_EQ(desktop.messages[0].text, "Failed to get hwnd");
    EXPECT_EQ(desktop.messages[1].text, "Failed to create window");
  }
  // None of the six refusals may leave an entry behind, whether it was silent or reported.
  EXPECT_EQ(Controls().Count(), 0);
}

}  // namespace
}  // namespace korvanel::testing
