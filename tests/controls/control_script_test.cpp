// Scripts that make controls, handle their clicks and read their values, run through the engine.
#include <cstring>

#include "script/script_engine.h"
#include "tests/controls/control_fixture.h"

namespace korvanel {
namespace {

// Runs `script` as the only script text, with the control built-ins registered.
class ScriptedControlTest : public ControlTest {
 protected:
  // The desktop and page table must be in place before a script runs, since its top-level
  // CreateBtn and similar calls make controls at once.
  void SetUp() override {
    ControlTest::SetUp();
    Engine().Reset();
    const struct {
      const char* name;
      NativeFunction function;
    } builtins[] = {
        {"CreateCombo", NativeCreateCombo}, {"CreateEdit", NativeCreateEdit},
        {"CreateBtn", NativeCreateBtn},     {"CreateRadio", NativeCreateRadio},
        {"CreateCheck", NativeCreateCheck}, {"CreateBorder", NativeCreateBorder},
        {"CreateStatic", NativeCreateStatic}, {"SetItem", NativeSetItem},
        {"GetItem", NativeGetItem},
    };
    for (const auto& builtin : builtins) Engine().RegisterNative(builtin.name, builtin.function);
  }
  // Undoes SetUp in reverse: the engine is reset while the desktop is still installed.
  void TearDown() override {
    Engine().Reset();
    ControlTest::TearDown();
  }
  void Start(const char* script) {
    Engine().AppendScriptText(script, static_cast<int32_t>(std::strlen(script)));
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's later
    // checks still run and fail too.
    ASSERT_TRUE(Engine().RunScript());
  }
};

TEST_F(ScriptedControlTest, AButtonMadeByAScriptRunsItsHandlerWhenClicked) {
  // Both controls name OnGo, which the script defines only further down; the registry keeps the
  // handler as a name.
  Start(R"(num clicks = 0;
num button = CreateBtn(10, 20, 80, 25, 4, "OnGo", "Go");
num box = CreateEdit(10, 50, 80, 25, 4, "OnGo", "");
void OnGo() { clicks = clicks + 1; }
num count() { return clicks; }
num where() { return (button * 10) + box; }
)");
  EXPECT_EQ(HostCall("where"), 1);  // the button is entry 0, the edit box entry 1
  EXPECT_EQ(desktop.ControlOf(0)->text, "Go");
  Controls().DispatchCommand(1280, ControlRegistry::kClicked);
  Controls().DispatchCommand(1280, ControlRegistry::kClicked);
  // The script's globals keep their values between calls from the host, so two clicks add up to 2.
  EXPECT_EQ(HostCall("count"), 2);
}

TEST_F(ScriptedControlTest, HandlersReadAndSetValues) {
  // The creations run in script order: box is entry 0, check 1, list 2 and apply 3, with ids 1280
  // to 1283.
  Start(R"(num limit = 0;
num box = CreateEdit(0, 0, 60, 20, 5, "", "");
num check = CreateCheck(0, 30, 60, 20, 5, "", "Launch");
num list = CreateCombo(0, 60, 60, 80, 5, "OnPick", "");
num apply = CreateBtn(0, 90, 60, 20, 5, "OnApply", "Apply");
SetItem(list, "Stock");
SetItem(list, "Stage 1");
void OnApply() { limit = GetItem(box); SetItem(check, 1); }
num picked = 0;
void OnPick() { picked = GetItem(list) + 1; }
num readlimit() { return limit; }
num readcheck() { return GetItem(check); }
num readpick() { return picked; }
)");
  EXPECT_EQ(desktop.ControlOf(2)->items, (std::vector<std::string>{"Stock", "Stage 1"}));
  desktop.ControlOf(0)->text = "7250";
  // One click goes both ways: OnApply reads the edit box into limit and sets the check box.
  Controls().DispatchCommand(1283, ControlRegistry::kClicked);
  EXPECT_EQ(HostCall("readlimit"), 7250);
  EXPECT_EQ(HostCall("readcheck"), 1);
  // Item 1 is already selected when the list closes with code 10, so picked staying 0 shows that
  // OnPick did not run.
  desktop.ControlOf(2)->selection = 1;
  Controls().DispatchCommand(1282, 10);  // closed with Escape: nothing
  EXPECT_EQ(HostCall("readpick"), 0);
  Controls().DispatchCommand(1282, ControlRegistry::kSelectionConfirmed);
  // Selection 1 plus 1. The added 1 keeps a choice of the first item, 0 + 1, distinct from the
  // starting 0.
  EXPECT_EQ(HostCall("readpick"), 2);
}

}  // namespace
}  // namespace korvanel
