// Tests of the control registry: creation and its failures, values by kind, destruction.
#include <string>

#include "tests/controls/control_fixture.h"

namespace korvanel {
namespace {

// Ids follow the registry index: entry i gets 1280 + i, so entry 0 has 1280 here and the second
// control 1281.
TEST_F(ControlTest, FirstControlTakesIndexZeroAndIdFromTheFirstId) {
  EXPECT_EQ(Create(NativeCreateBtn, "4"), 0);
  ASSERT_EQ(Controls().Count(), 1);
  const ScriptControl* entry = Controls().Entry(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(entry->handler, "OnClick");  // the literal's quotes are dropped
  EXPECT_EQ(entry->kind, static_cast<int32_t>(ControlKind::Button));
  HeadlessDesktop::Control* control = desktop.FindControl(entry->window);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->parent, PageWindow(4));
  EXPECT_EQ(control->id, 1280);
  EXPECT_EQ(control->text, "Go");
  EXPECT_EQ(control->kind, ControlKind::Button);
  // The four numbers are joined into one text so that a failure shows the whole rectangle; they
  // are the "10", "20", "80", "25" that Create passes.
  EXPECT_EQ(std::to_string(control->x) + "," + std::to_string(control->y) + " " +
                std::to_string(control->width) + "x" + std::to_string(control->height),
            "10,20 80x25");
  EXPECT_TRUE(desktop.messages.empty());

  // Page 6 instead of 4, and another kind: index and id count on across pages and kinds rather
  // than starting anew for each.
  EXPECT_EQ(Create(NativeCreateCheck, "6"), 1);
  EXPECT_EQ(desktop.ControlOf(1)->id, 1281);
}

TEST_F(ControlTest, EachBuiltinMakesItsKindAndOnlyTheEditBoxHidesItsCaption) {
  struct Case {
    NativeFunction builtin;
    ControlKind kind;
    const char* text;
  };
  // Create passes the caption "Go" to every built-in, so the empty text expected of the edit box
  // shows that its caption was withheld.
  const Case cases[] = {
      {NativeCreateEdit, ControlKind::Edit, ""},       {NativeCreateBtn, ControlKind::Button, "Go"},
      {NativeCreateRadio, ControlKind::Radio, "Go"},   {NativeCreateCheck, ControlKind::Check, "Go"},
      {NativeCreateCombo, ControlKind::Combo, "Go"},   {NativeCreateStatic, ControlKind::Static, "Go"},
      {NativeCreateBorder, ControlKind::Border, "Go"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // ASSERT, because after a failed creation the lines below would follow a null entry.
    ASSERT_EQ(Create(c.builtin, "5"), index);
    EXPECT_EQ(Controls().Entry(index)->kind, static_cast<int32_t>(c.kind));
    EXPECT_EQ(desktop.ControlOf(index)->kind, c.kind);
    EXPECT_EQ(desktop.ControlOf(index)->text, c.text);
    ++index;
  }
}

TEST_F(ControlTest, LeadingIntegersOfTheArgumentTextsAreRead) {
  // Numbers reach built-ins as "%g" texts: 1e+03 reads as 1, 12.9 as 12.
  const char* args[8] = {" 12.9", "-3", "1e+03", "7px", "4.0", "\"h\"", "\"c\"", ""};
  // Called directly, since Create fixes the first four texts. The order is x, y, width, height,
  // page, handler, caption; the page "4.0" reads as 4.
  ASSERT_EQ(NativeCreateStatic(nullptr, args), 0);
  HeadlessDesktop::Control* control = desktop.ControlOf(0);
  EXPECT_EQ(control->x, 12);
  EXPECT_EQ(control->y, -3);
  EXPECT_EQ(control->width, 1);
  EXPECT_EQ(control->height, 7);
  EXPECT_EQ(control->parent, PageWindow(4));
}

TEST_F(ControlTest, PagesWithoutCallbackOrWindowMakeNoControl) {
  struct Case {
    const char* page;
    std::vector<std::string> messages;
  };
  // Two failures are told apart. Where TestPages returns false, creation fails silently; where it
  // returns true but gives no window, both messages appear, in this order.
  const Case cases[] = {
      {"8", {}},                                                    // "Datalogging": no callback
      {"12", {}},                                                   // beyond the page table
      {"-1", {}},                                                   //
      {"99999999999999", {}},                                       // cut to the int range, no page
      {"7", {"Failed to get hwnd", "Failed to create window"}},   // "Digital Dash"
      {"10", {"Failed to get hwnd", "Failed to create window"}},  // a view tab
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // The desktop keeps adding to its messages, so those of the case before must go first.
    desktop.messages.clear();
    EXPECT_EQ(Create(NativeCreateBtn, c.page), -1);
    EXPECT_EQ(Controls().Count(), 0);
    std::vector<std::string> shown;
    for (const auto& m : desktop.messages) {
      shown.push_back(m.text);
      EXPECT_EQ(m.caption, "");
    }
    EXPECT_EQ(shown, c.messages);
  }
  // A page without a window is never handed to the desktop as a parent.
  EXPECT_EQ(desktop.creations, 0);
}

TEST_F(ControlTest, WithoutAPageTableNoPageExists) {
  // Takes away the table that SetUp installed. The result is the silent failure of an unknown
  // page, not the messages of a page without a window.
  SetPageWindowQuery(nullptr);
  EXPECT_EQ(Create(NativeCreateBtn, "4"), -1);
  EXPECT_TRUE(desktop.messages.empty());
  EXPECT_EQ(desktop.creations, 0);
}

TEST_F(ControlTest, RefusedCreationLeavesTheIndexAndIdForTheNext) {
  ASSERT_EQ(Create(NativeCreateBtn, "4"), 0);
  // The page and its window are fine here and only the desktop says no, so "Failed to get hwnd"
  // does not appear, just the second message.
  desktop.refuse = true;
  EXPECT_EQ(Create(NativeCreateBtn, "4"), -1);
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].text, "Failed to create window");
  EXPECT_EQ(Controls().Count(), 1);
  desktop.refuse = false;
  // The refused attempt used up neither number: the next control is entry 1 with id 1280 + 1.
  EXPECT_EQ(Create(NativeCreateBtn, "4"), 1);
  EXPECT_EQ(desktop.ControlOf(1)->id, 1281);
}

TEST_F(ControlTest, AFullRegistryRefusesWithoutMakingAWindow) {
  for (int i = 0; i < ControlRegistry::kCapacity; ++i)
    ASSERT_EQ(Create(NativeCreateStatic, "6"), i);
  EXPECT_EQ(desktop.ControlOf(511)->id, 1280 + 511);
  // Even a refused creation would raise this count, so finding it unchanged below shows that the
  // registry turns the call down before asking the desktop.
  int made = desktop.creations;
  EXPECT_EQ(Create(NativeCreateStatic, "6"), -1);
  EXPECT_EQ(desktop.creations, made);
  ASSERT_EQ(desktop.messages.size(), 1u);
  EXPECT_EQ(desktop.messages[0].text, "Failed to create window");
  EXPECT_EQ(Controls().Count(), ControlRegistry::kCapacity);

  // Emptying the registry ends the full state and restarts both index and id.
  Controls().DestroyAll();
  EXPECT_EQ(Create(NativeCreateStatic, "6"), 0);
  EXPECT_EQ(desktop.ControlOf(0)->id, 1280);
}

TEST_F(ControlTest, DestroyAllDestroysEveryWindowAndEmptiesTheRegistry) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Create(NativeCreateBtn, "4"), i);
  std::vector<WindowHandle> windows;
  // The handles are copied beforehand because Entry gives null once the registry is emptied,
  // leaving no other way to look the windows up.
  for (int i = 0; i < 3; ++i) windows.push_back(Controls().Entry(i)->window);
  Controls().DestroyAll();
  EXPECT_EQ(Controls().Count(), 0);
  EXPECT_EQ(Controls().Entry(0), nullptr);
  for (WindowHandle w : windows) EXPECT_EQ(desktop.FindControl(w), nullptr);
  EXPECT_EQ(Get("0"), -1);
}

// For these kinds SetItem returns 0 whatever state it sets; an edit box returns 1 and a drop-down
// list the new item's index.
TEST_F(ControlTest, CheckStatesRoundTripForButtonsRadiosAndCheckBoxes) {
  ASSERT_EQ(Create(NativeCreateCheck, "6"), 0);
  ASSERT_EQ(Create(NativeCreateRadio, "6"), 1);
  ASSERT_EQ(Create(NativeCreateBtn, "6"), 2);
  for (const char* index : {"0", "1", "2"}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Get(index), 0);
    EXPECT_EQ(Set(index, "1"), 0);
    EXPECT_EQ(Get(index), 1);
    EXPECT_EQ(Set(index, "2"), 0);  // indeterminate
    EXPECT_EQ(Get(index), 2);
    EXPECT_EQ(Set(index, "0"), 0);
    EXPECT_EQ(Get(index), 0);
  }
}

TEST_F(ControlTest, EditBoxesSetTextAndReadBackItsLeadingNumber) {
  ASSERT_EQ(Create(NativeCreateEdit, "5"), 0);
  EXPECT_EQ(Get("0"), 0);  // empty text is no number
  EXPECT_EQ(Set("0", "\"7200 rpm\""), 1);
  EXPECT_EQ(desktop.ControlOf(0)->text, "7200 rpm");  // pooled without its quotes
  EXPECT_EQ(Get("0"), 7200);
  EXPECT_EQ(Set("0", "-12.5"), 1);  // a number's text is used as it stands
  EXPECT_EQ(Get("0"), -12.5);
  // Written straight into the desktop's record, as if the user had typed it, without going through
  // SetItem.
  desktop.ControlOf(0)->text = "abc";
  EXPECT_EQ(Get("0"), 0);
  // What a user types is read as a decimal number, as every other number text
  // of the program is: hexadecimal, infinities and NaNs are no numbers here.
  const struct {
    const char* text;
    double value;
  } typed[] = {{"0x1F", 0}, {"inf", 0}, {"-infinity", 0}, {"nan", 0}, {" .5e1 bar", 5}, {"+7,5", 7}};
  // Reading stops at the first character that cannot continue a decimal number: "0x1F" gives its
  // leading 0, "+7,5" stops at the comma and gives 7, and " .5e1 bar" skips the blank and gives 5.
  for (const auto& row : typed) {
    desktop.ControlOf(0)->text = row.text;
    EXPECT_EQ(Get("0"), row.value) << row.text;
  }
  // Only the first 511 characters are read: a number cut there reads as its head.
  desktop.ControlOf(0)->text = std::string(510, ' ') + "12";
  // 510 blanks and the "1" make up the 511 characters; the "2" is the 512th and is lost, so the
  // result is 1 and not 12.
  EXPECT_EQ(Get("0"), 1);
}

TEST_F(ControlTest, DropDownListsAppendItemsAndReportTheSelection) {
  ASSERT_EQ(Create(NativeCreateCombo, "4"), 0);
  EXPECT_EQ(Set("0", "\"Stock\""), 0);
  EXPECT_EQ(Set("0", "\"Stage 1\""), 1);
  // An unquoted number is added as its text and does not select item 3.
  EXPECT_EQ(Set("0", "3"), 2);
  EXPECT_EQ(desktop.ControlOf(0)->items, (std::vector<std::string>{"Stock", "Stage 1", "3"}));
  EXPECT_EQ(Get("0"), -1);  // nothing chosen yet
  // Stands for the user's choice; GetItem then reports the index of the item, not its text.
  desktop.ControlOf(0)->selection = 1;
  EXPECT_EQ(Get("0"), 1);
}

TEST_F(ControlTest, TextsAndFramesHaveNoValue) {
  ASSERT_EQ(Create(NativeCreateStatic, "4"), 0);
  ASSERT_EQ(Create(NativeCreateBorder, "4"), 1);
  // Counting starts after the creations, so the 0 below speaks for SetItem and GetItem alone.
  desktop.valueCalls = 0;
  for (const char* index : {"0", "1"}) {
    EXPECT_EQ(Set(index, "\"x\""), 0);
    EXPECT_EQ(Get(index), -1);
  }
  EXPECT_EQ(desktop.valueCalls, 0);
  EXPECT_EQ(desktop.ControlOf(0)->text, "Go");
}

TEST_F(ControlTest, IndicesOutsideTheRegistryTouchNoWindow) {
  ASSERT_EQ(Create(NativeCreateEdit, "4"), 0);
  desktop.valueCalls = 0;
  // With one control, "1" is the first unused index. "4294967296" is 2^32, whose low 32 bits are
  // 0: cut down by wrapping it would reach the edit box.
  for (const char* index : {"-1", "1", "511", "512", "4294967296"}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Set(index, "5"), 0);
    EXPECT_EQ(Get(index), -1);
  }
  // SetItem's 0 is also what a check box returns on success, so only this count proves that no
  // window was touched.
  EXPECT_EQ(desktop.valueCalls, 0);
  // A text that is no number reads as index 0, the edit box.
  EXPECT_EQ(Set("x", "5"), 1);
  // The empty text reads as index 0 as well, and finds the 5 set through "x".
  EXPECT_EQ(Get(""), 5);
}

TEST_F(ControlTest, TheSixtyFifthControlWorksWithItsValues) {
  // The texts fill entries 0 to 63, so the check box is entry 64 with id 1280 + 64 = 1344.
  // Commands from that id run no handler, but its value can still be set and read.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(Create(NativeCreateStatic, "6"), i);
  ASSERT_EQ(Create(NativeCreateCheck, "6"), 64);
  EXPECT_EQ(desktop.ControlOf(64)->id, 1344);
  EXPECT_EQ(Set("64", "1"), 0);
  EXPECT_EQ(Get("64"), 1);
}

// Pages 0 to 3 have windows just as the dialog pages do, so they serve as parents too.
TEST_F(ControlTest, ControlsOnATablePageAreMadeOnTheTableWindow) {
  ASSERT_EQ(Create(NativeCreateBtn, "2"), 0);
  EXPECT_EQ(desktop.ControlOf(0)->parent, PageWindow(2));
}

}  // namespace
}  // namespace korvanel
