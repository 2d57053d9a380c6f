// The headless desktop keeps nothing per use: control slots come back, logs stay short.
#include <gtest/gtest.h>

#include "host/headless_desktop.h"

namespace korvanel::testing {
namespace {

// Two independent tests drive a HeadlessDesktop of their own and then look straight into its
// containers. One creates and destroys controls and checks how many records remain and which
// handles still resolve; the other overfills the logs and checks their sizes and newest entries.
constexpr WindowHandle kPage = static_cast<WindowHandle>(HeadlessDesktop::kFirstPage);

TEST(HeadlessDesktopTest, DestroyedControlsGiveTheirSlotsBackAndStayDead) {
  HeadlessDesktop desktop;
  WindowHandle first = desktop.CreateControl(ControlKind::Edit, kPage, 1, 2, 3, 4, 5, "text");
  ASSERT_NE(desktop.FindControl(first), nullptr);
  desktop.AddComboItem(first, "item");
  desktop.DestroyControl(first);
  EXPECT_EQ(desktop.FindControl(first), nullptr);

  // A thousand lives of one control use one record.
  WindowHandle last = WindowHandle::None;
  // The record is reused while the handle must not be, so a handle has to tell one life of a
  // record from the next.
  for (int i = 0; i < 1000; ++i) {
    last = desktop.CreateControl(ControlKind::Check, kPage, 0, 0, 10, 10, i, "again");
    ASSERT_NE(last, first);
    EXPECT_EQ(desktop.FindControl(first), nullptr) << "an old handle reached a new control";
    // The last pass skips the destroy, so the control with id 999 is still alive for the checks
    // below.
    if (i + 1 < 1000) desktop.DestroyControl(last);
  }
  EXPECT_EQ(desktop.controls.size(), 1u);
  HeadlessDesktop::Control* alive = desktop.FindControl(last);
  ASSERT_NE(alive, nullptr);
  EXPECT_EQ(alive->id, 999);
  EXPECT_EQ(alive->text, "again");
  EXPECT_TRUE(alive->items.empty()) << "the record of the destroyed control was not emptied";
  // Destroying twice, or through a dead handle, changes nothing.
  desktop.DestroyControl(first);
  EXPECT_NE(desktop.FindControl(last), nullptr);

  // Two living controls have two records, and each handle finds its own.
  WindowHandle second = desktop.CreateControl(ControlKind::Button, kPage, 0, 0, 1, 1, 7, "b");
  EXPECT_EQ(desktop.controls.size(), 2u);
  EXPECT_EQ(desktop.FindControl(second)->id, 7);
  EXPECT_EQ(desktop.FindControl(last)->id, 999);
}

TEST(HeadlessDesktopTest, MessagePlacementAndDetailLogsKeepTheirLatestEntries) {
  HeadlessDesktop desktop;
  // Fifty more than the message log holds, so messages 0 to 49 drop out and the oldest one left
  // reads "50". The size checks on the other two logs also need their limits to be no larger than
  // this count.
  const int shown = static_cast<int>(HeadlessDesktop::kLoggedMessages) + 50;
  for (int i = 0; i < shown; ++i) {
    desktop.ShowMessage(std::to_string(i).c_str(), "");
    desktop.MoveWindow(kPage, i, 0, 10, 10);
    desktop.ShowStatusDetail(std::to_string(i).c_str());
  }
  ASSERT_EQ(desktop.messages.size(), HeadlessDesktop::kLoggedMessages);
  EXPECT_EQ(desktop.messages.back().text, std::to_string(shown - 1));
  EXPECT_EQ(desktop.messages.front().text, std::to_string(50));
  ASSERT_EQ(desktop.details.size(), HeadlessDesktop::kLoggedDetails);
  EXPECT_EQ(desktop.details.back(), std::to_string(shown - 1));
  ASSERT_EQ(desktop.placements.size(), HeadlessDesktop::kLoggedPlacements);
  EXPECT_EQ(desktop.LastPlacement(kPage)->x, shown - 1);
}

}  // namespace
}  // namespace korvanel::testing
