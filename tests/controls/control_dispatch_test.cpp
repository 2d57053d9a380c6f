// Tests of command routing: which commands run a control's handler script function.
#include "script/script_engine.h"
#include "tests/controls/control_fixture.h"

namespace korvanel {
namespace {

int clicks = 0;
double CountClick(Session*, const char* const*) { return ++clicks; }

// A handler that closes everything, as a handler that closes the image would.
double DestroyEverything(Session*, const char* const*) {
  ++clicks;
  Controls().DestroyAll();
  return 0;
}

// A handler that makes one more control on the page.
double MakeAnother(Session*, const char* const*) {
  ++clicks;
  const char* args[8] = {"0", "0", "10", "10", "4", "\"countclick\"", "\"more\"", ""};
  return NativeCreateBtn(nullptr, args);
}

class DispatchTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    Engine().Reset();
    Engine().RegisterNative("countclick", CountClick);
    Engine().RegisterNative("destroyeverything", DestroyEverything);
    Engine().RegisterNative("makeanother", MakeAnother);
    clicks = 0;
  }
  void TearDown() override {
    Engine().Reset();
    ControlTest::TearDown();
  }
};

TEST_F(DispatchTest, ClicksAndConfirmedChoicesRunTheHandler) {
  ASSERT_EQ(Create(NativeCreateBtn, "4", "\"countclick\""), 0);
  ASSERT_EQ(Create(NativeCreateCombo, "4", "\"CountClick\""), 1);  // names ignore case
  EXPECT_EQ(Controls().DispatchCommand(1280, ControlRegistry::kClicked), 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Controls().DispatchCommand(1281, ControlRegistry::kSelectionConfirmed), 0);
  EXPECT_EQ(clicks, 2);
}

TEST_F(DispatchTest, OtherNotificationsNeverRunIt) {
  ASSERT_EQ(Create(NativeCreateCombo, "4", "\"countclick\""), 0);
  // 1 selection change, 7 drop-down, 8 close-up, 10 selection cancelled (Escape),
  // 0x300 an edit box's change: none of them is a click or a confirmed choice.
  for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 10, 0x300, 0x400, 0xFFFF})
    EXPECT_EQ(Controls().DispatchCommand(1280, code), 0) << code;
  EXPECT_EQ(clicks, 0);
}

TEST_F(DispatchTest, OnlyRegisteredEntriesOfTheFirstSixtyFourHaveHandlers) {
  for (int i = 0; i < 65; ++i) ASSERT_EQ(Create(NativeCreateBtn, "5", "\"countclick\""), i);
  for (int id : {0, 1279, 1344, 1345, 1280 + 511, 1280 + 512, -1})
    Controls().DispatchCommand(id, ControlRegistry::kClicked);
  EXPECT_EQ(clicks, 0);
  Controls().DispatchCommand(1343, ControlRegistry::kClicked);  // the 64th
  EXPECT_EQ(clicks, 1);
}

TEST_F(DispatchTest, IdsBeyondTheCountOrOfDestroyedControlsRunNothing) {
  ASSERT_EQ(Create(NativeCreateBtn, "4", "\"countclick\""), 0);
  Controls().DispatchCommand(1281, ControlRegistry::kClicked);  // no entry 1 yet
  Controls().DestroyAll();
  Controls().DispatchCommand(1280, ControlRegistry::kClicked);  // a late click of the old button
  EXPECT_EQ(clicks, 0);
}

TEST_F(DispatchTest, AnEmptyOrUnknownHandlerRunsNothing) {
  ASSERT_EQ(Create(NativeCreateBtn, "4", "\"\""), 0);
  ASSERT_EQ(Create(NativeCreateBtn, "4", "\"nosuchfunction\""), 1);
  EXPECT_STREQ(Controls().Entry(0)->handler, "");
  EXPECT_EQ(Controls().DispatchCommand(1280, 0), 0);
  EXPECT_EQ(Controls().DispatchCommand(1281, 0), 0);
  EXPECT_EQ(clicks, 0);
}

TEST_F(DispatchTest, HandlersMayDestroyOrMakeControls) {
  ASSERT_EQ(Create(NativeCreateBtn, "4", "\"makeanother\""), 0);
  Controls().DispatchCommand(1280, 0);
  ASSERT_EQ(Controls().Count(), 2);
  Controls().DispatchCommand(1281, 0);  // the new one counts clicks
  EXPECT_EQ(clicks, 2);

  ASSERT_EQ(Create(NativeCreateBtn, "4", "\"destroyeverything\""), 2);
  Controls().DispatchCommand(1282, 0);
  EXPECT_EQ(Controls().Count(), 0);
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(Create(NativeCreateBtn, "4"), 0);  // numbering starts again
}

}  // namespace
}  // namespace korvanel
