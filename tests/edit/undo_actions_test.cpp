// Every user action on the tables is one undo step with its name; the Edit
// menu's Undo and Redo say what they would do and run it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "app/adjust_toolbar.h"
#include "app/cell_editing.h"
#include "app/main_menu.h"
#include "rom/undo_history.h"
#include "table/table_window.h"
#include "tests/app/shell_fixture.h"

namespace korvanel::testing {
namespace {

class UndoActionTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // Whatever the shell's own set-up may have recorded is dropped, so that the step counts in the
    // tests start at zero.
    History().Clear();
    HexTable& fuel = Table(kFuelLo);
    // These cells span a 3 x 3 square, and the actions below work on the selection. Tests that
    // read a single cell rely on 0,0 and 2,2 being among them.
    fuel.SetSelected(0, 0, true);
    fuel.SetSelected(2, 2, true);
    fuel.SetSelected(2, 0, true);
    fuel.SetSelected(1, 1, true);  // inside the corners, for Interpolate
  }
  void TearDown() override {
    // Done before the base class takes the shell down, the reverse of the order in SetUp.
    History().Clear();
    ShellFixture::TearDown();
  }
  static std::string ItemText(int id, bool* enabled = nullptr) {
    char text[128];
    // One call gives both the text and, as its result, whether the item can be chosen. Callers
    // that need just the text leave out the pointer.
    bool on = MenuItemState(id, text, sizeof text);
    if (enabled) *enabled = on;
    return text;
  }
};

// A key press as the program forwards it to the current page.
void Key(int32_t virtualKey) {
  Pages().SendToCurrent(HeadlessDesktop::kMainWindow, PageMessage::Key,
                        static_cast<uintptr_t>(virtualKey), 1);
}

TEST_F(UndoActionTest, EachActionIsOneStepThatUndoesAndRedoesExactly) {
  // The name must match the menu's wording exactly. Key steps carry their amount, as in "Add 5",
  // while typed amounts do not: adding 1.5 is just "Add". ApplyMultiplication takes a percentage,
  // so "150" means times 1.5.
  struct Row {
    const char* name;
    std::function<void()> act;
  } rows[] = {
      {"Add 0.25", [] { Key(VK_ADD); }},
      {"Add -0.25", [] { Key(VK_SUBTRACT); }},
      {"Add 5", [] { Key(VK_PRIOR); }},
      {"Add -5", [] { Key(VK_NEXT); }},
      {"Multiply", [] { ApplyMultiplication("150"); }},
      {"Add", [] { ApplyAddition("1.5"); }},
      {"+10%", [] { RunToolbarButton(kScaleUp10Button, 0, 0); }},
      {"-1%", [] { RunToolbarButton(kScaleDown1Button, 0, 0); }},
      {"Interpolate", [] { RunToolbarButton(kInterpolateButton, 0, 0); }},
  };
  HexTable& fuel = Table(kFuelLo);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Read anew for each row, as a row ends with its change redone and the next one starts from
    // those values.
    float before[4] = {fuel.GetValue(0, 0), fuel.GetValue(2, 2), fuel.GetValue(2, 0),
                       fuel.GetValue(1, 1)};
    row.act();
    float after[4] = {fuel.GetValue(0, 0), fuel.GetValue(2, 2), fuel.GetValue(2, 0),
                      fuel.GetValue(1, 1)};
    // Without this the checks of undo and redo would prove nothing, since an action that did
    // nothing also compares equal afterwards. It stops the test because the menu texts below would
    // then be wrong as well.
    ASSERT_NE(std::memcmp(before, after, sizeof before), 0) << "the action changed nothing";
    // Several cells may have changed, but they have to come back together in one step.
    EXPECT_EQ(History().UndoCount(), 1);
    EXPECT_EQ(ItemText(kUndoCommand), std::string("&Undo ") + row.name + " in Fuel Lo");

    EXPECT_EQ(RunCommand(kUndoCommand), CommandOutcome::Done);
    float undone[4] = {fuel.GetValue(0, 0), fuel.GetValue(2, 2), fuel.GetValue(2, 0),
                       fuel.GetValue(1, 1)};
    // The bytes are compared, so an undo that calculated the old value back and was off by a
    // rounding error would fail.
    EXPECT_EQ(std::memcmp(before, undone, sizeof before), 0);
    EXPECT_EQ(ItemText(kRedoCommand), std::string("&Redo ") + row.name + " in Fuel Lo");

    EXPECT_EQ(RunCommand(kRedoCommand), CommandOutcome::Done);
    float redone[4] = {fuel.GetValue(0, 0), fuel.GetValue(2, 2), fuel.GetValue(2, 0),
                       fuel.GetValue(1, 1)};
    EXPECT_EQ(std::memcmp(after, redone, sizeof after), 0);
    // The next row again expects a count of exactly 1.
    History().Clear();
  }
}

TEST_F(UndoActionTest, TheMainKeyboardsPlusAndMinusAreTheKeypadsStepKeys) {
  HexTable& fuel = Table(kFuelLo);
  const float start = fuel.GetValue(2, 2);
  EXPECT_EQ(OnEditingKey(fuel, 0xBB, true, false, false, '+'), EditingKey::Done);
  EXPECT_EQ(fuel.GetValue(2, 2), start + 0.25f);
  EXPECT_EQ(ItemText(kUndoCommand), "&Undo Add 0.25 in Fuel Lo");
  // The minus brings the cell back to its start, but it is a change like any other: it adds a
  // second step and does not take the first one back.
  EXPECT_EQ(OnEditingKey(fuel, 0xBD, false, false, false, '-'), EditingKey::Done);
  EXPECT_EQ(fuel.GetValue(2, 2), start);
  EXPECT_EQ(History().UndoCount(), 2);
}

TEST_F(UndoActionTest, UndoAndRedoBringForwardTheMapTheyChange) {
  SelectPage(kIgnHi);
  // The fixture selects cells on Fuel Lo alone, so this page needs a selection of its own for the
  // key to act on.
  Table(kIgnHi).SetSelected(3, 2, true);
  Key(VK_NEXT);
  SelectPage(kFuelLo);
  // The item names the map that would change, not the one on screen, as the newest step belongs to
  // Ign Hi.
  EXPECT_EQ(ItemText(kUndoCommand), "&Undo Add -5 in Ign Hi");
  RunCommand(kUndoCommand);
  EXPECT_EQ(Pages().currentPage, kIgnHi);
  SelectPage(6);  // Misc: no map on screen
  RunCommand(kRedoCommand);
  EXPECT_EQ(Pages().currentPage, kIgnHi);
  // A step on the map that is shown leaves the page where it is.
  Key(VK_ADD);
  RunCommand(kUndoCommand);
  EXPECT_EQ(Pages().currentPage, kIgnHi);
}

TEST_F(UndoActionTest, ActionsThatChangeNothingLeaveTheHistoryAlone) {
  Key(0x41);                      // "A": no adjustment key
  Key(0x25);                      // Left
  ApplyMultiplication("100");     // times 1.0
  ApplyAddition("0");             // nothing to add
  // The order matters: the calls above run with cells selected, so it is their key or amount that
  // changes nothing. Those below would change cells if any were selected.
  Table(kFuelLo).ClearSelection();
  Key(VK_ADD);                    // no cell selected
  RunToolbarButton(kScaleUp5Button, 0, 0);
  EXPECT_FALSE(History().CanUndo());
  // Starts as true so that the false below has to come from the menu.
  bool enabled = true;
  // With no step to name, the item shows the bare command without an action or a map.
  EXPECT_EQ(ItemText(kUndoCommand, &enabled), "&Undo");
  EXPECT_FALSE(enabled);
  EXPECT_EQ(ItemText(kRedoCommand, &enabled), "&Redo");
  EXPECT_FALSE(enabled);
  // With nothing to undo the commands do nothing.
  EXPECT_EQ(RunCommand(kUndoCommand), CommandOutcome::Done);
  EXPECT_EQ(RunCommand(kRedoCommand), CommandOutcome::Done);
}

TEST_F(UndoActionTest, KeyPressesAreStepsOfTheirOwnAndANewOneDropsTheRedoSteps) {
  HexTable& fuel = Table(kFuelLo);
  const float start = fuel.GetValue(0, 0);
  Key(VK_PRIOR);
  Key(VK_PRIOR);
  Key(VK_ADD);
  // Even the same key pressed twice in a row is not merged into one step.
  EXPECT_EQ(History().UndoCount(), 3);
  RunCommand(kUndoCommand);
  RunCommand(kUndoCommand);
  // Of +5, +5 and +0.25 the last two are undone, so just the first 5 is left.
  EXPECT_EQ(fuel.GetValue(0, 0), start + 5.0f);
  // Two steps could be redone at this point. They were recorded on top of a state that this change
  // replaces, so they have to go.
  Key(VK_SUBTRACT);
  EXPECT_FALSE(History().CanRedo());
  EXPECT_EQ(ItemText(kUndoCommand), "&Undo Add -0.25 in Fuel Lo");
  EXPECT_EQ(fuel.GetValue(0, 0), start + 5.0f - 0.25f);
}

TEST(EditMenuTable, TheEditMenuFollowsTheFileMenuWithTheirShortcuts) {
  std::string rows;
  for (const MenuEntry& entry : kMainMenu) {
    // Builds one line from the menu table: popups in brackets, every separator as "|-", and just
    // those items whose command lies between Undo and Export Map. The other File items are left
    // out, so their separators stand side by side in the expected text.
    if (entry.kind == MenuEntryKind::Popup) rows += std::string("[") + entry.text + "]";
    if (entry.kind == MenuEntryKind::Separator) rows += "|-";
    if (entry.kind == MenuEntryKind::Item && entry.command >= kUndoCommand &&
        entry.command <= kExportMapCommand)
      rows += std::string("|") + entry.text;
  }
  // The position must be 0, so the expected text has to open the line. Whatever follows the Import
  // popup is free to change.
  EXPECT_EQ(rows.find("[&File]|-|-|&Import Map...|&Export Map...|-|-|-[&Edit]|&Undo|&Redo|-|&Copy"
                      "|Copy with &Axes|&Paste|-|Set &Value...|Select &All|-[Import]"),
            0u)
      << rows;
  std::string keys;
  for (const MenuShortcut& shortcut : kMenuShortcuts)
    keys += std::to_string(shortcut.command) + "=" + shortcut.keys + " ";
  // Searched for and not compared whole, so other shortcuts may stand around this run, but its
  // entries must be neighbours in this order. Command 32901 appears twice because it has two
  // shortcuts.
  EXPECT_NE(keys.find("32900=Ctrl+Z 32901=Ctrl+Y 32901=Ctrl+Shift+Z"), std::string::npos) << keys;
  EXPECT_NE(keys.find("32772=Ctrl+O 32778=Ctrl+S 32779=Ctrl+Shift+S 32780=Ctrl+W 105=Ctrl+Q"),
            std::string::npos)
      << keys;
}

}  // namespace
}  // namespace korvanel::testing
