// The Qt-free half of the main window: the windows it records, the steps of its
// creation, the layout rule, and a headless main window for the command line.
#pragma once

#include "host/desktop.h"

namespace korvanel {

// The windows of the main window that the core addresses.
struct ShellWindows {
  WindowHandle mainWindow = WindowHandle::None;
  WindowHandle mainTabBar = WindowHandle::None;
  WindowHandle toolbar = WindowHandle::None;
  WindowHandle viewTabStrip = WindowHandle::None;
};
ShellWindows& Shell();

// Top of the page area: the main tab bar's tabs take the first 25 pixels.
constexpr int kPageTop = 25;
// Margin of the adjust toolbar to the main window's left, right and bottom edges.
constexpr int kToolbarMargin = 4;

// Creation step 2: records the main window and its tab bar and adds the nine
// main tabs (entries 0 to 8); the dialog pages are made hidden on the way.
void CreateMainTabs(WindowHandle mainWindow, WindowHandle mainTabBar);

// Creation step 3, the toolbar's initialisation: the view tabs "Grid", "2D"
// and "3D" (entries 9 to 11) right after the main tabs.
void CreateViewTabs(WindowHandle toolbar, WindowHandle viewTabStrip);

// Creation step 4 after the table windows exist, in the order Ign Lo, Ign Hi,
// Fuel Lo, Fuel Hi: each table's codec and colour range.
void SetUpTables();

// Creation step 5: Show to page 0 ("Fuel Lo"), which is current from the start.
void ShowFirstPage();

// The layout for a client area of width x height, with the toolbar's outer
// height and the sizing-frame height: the tab bar fills the area, the toolbar
// is docked at the bottom, every page that gives a window gets the area
// between the tabs and the toolbar. Sizes that would come out negative in a
// very small window are 0.
void LayOutMainWindow(int width, int height, int toolbarHeight, int frameHeight);

// The whole creation sequence on the headless desktop, so that pages, the
// toolbar and script-made controls work without windows: the twelve entries,
// the three page records, numbered table windows (registered as the tables'
// windows), then a first layout of
// 1024 x 768.
void CreateHeadlessMainWindow();

// Back to the state of program start: page table, page callbacks, shell
// windows and the list of tables with windows.
void ResetShell();

}  // namespace korvanel
