// A headless main window for the page and toolbar tests: the twelve pages, the
// four tables with plain arithmetic and a recording desktop.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/headless_desktop.h"
#include "app/main_window_setup.h"
#include "app/page_table.h"
#include "rom/session.h"
#include "table/hex_table.h"

namespace korvanel::testing {

// Records window calls so that tests can check which windows were shown, hidden or repainted, and
// in what order. The fixture below installs it, creates the main window on it and fills the four
// tables, then empties the logs so that a test sees only its own calls. SelectPage empties them
// again after a page change.
class RecordingDesktop : public HeadlessDesktop {
 public:
  void ShowWindow(WindowHandle window, bool visible) override {
    shown.emplace_back(window, visible);
  }
  void Invalidate(WindowHandle window, bool erase) override {
    HeadlessDesktop::Invalidate(window, erase);
    invalidated.emplace_back(window, erase);
  }
  std::vector<std::pair<WindowHandle, bool>> shown, invalidated;
};

// Ignores the four integers a codec function receives, so an edit changes a cell by exactly the
// amount given.
inline void PlainAdd(float* cell, int32_t, int32_t, int32_t, int32_t, float amount) {
  *cell += amount;
}
inline void PlainMultiply(float* cell, int32_t, int32_t, int32_t, int32_t, float factor) {
  *cell *= factor;
}

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallDesktop(&desktop);
    ResetShell();
    ResetSession();
    CreateHeadlessMainWindow();
    for (int n = 0; n < kTableCount; ++n) {
      HexTable& table = Table(static_cast<TableNumber>(n));
      TableCodec codec;
      codec.AddToCell = PlainAdd;
      codec.MultiplyCell = PlainMultiply;
      table.SetCodec(codec);
      table.SetSource(0, 4, 3);
      // The value tells table, column and row apart: table 1, column 2, row 1 holds 10 + 2 + 0.5 +
      // 1 = 13.5.
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) table.SetValue(c, r, 10.0f * n + c + 0.5f * r + 1.0f);
    }
    desktop.shown.clear();
    desktop.invalidated.clear();
  }
  void TearDown() override {
    // The shell and session are reset while the desktop is still installed.
    ResetShell();
    ResetSession();
    InstallDesktop(nullptr);
  }

  // Makes page `entry` current through the main tab bar.
  void SelectPage(int entry) {
    Pages().OnMainTabChanged(entry);
    desktop.shown.clear();
    desktop.invalidated.clear();
  }

  static WindowHandle TableWindow(TableNumber n) {
    return static_cast<WindowHandle>(HeadlessDesktop::kFirstTableWindow + n);
  }

  RecordingDesktop desktop;
};

}  // namespace korvanel::testing
