// The keyboard's cell cursor and the editing keys of a table page, without windows.
#include <gtest/gtest.h>

#include <string>

#include "app/cell_editing.h"
#include "host/headless_desktop.h"
#include "table/cell_cursor.h"
#include "table/table_paint.h"
#include "script/script_engine.h"
#include "table/table_window.h"

namespace korvanel::testing {
namespace {

class CellCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallDesktop(&desktop);
    table.SetSource(0, 5, 4);
  }
  void TearDown() override { InstallDesktop(nullptr); }
  std::string Selection() const {
    std::string cells;
    for (int r = 0; r < table.rows; ++r)
      for (int c = 0; c < table.columns; ++c)
        if (table.IsSelected(c, r)) cells += (cells.empty() ? "" : " ") + std::to_string(c) + "," + std::to_string(r);
    return cells;
  }
  bool Press(int32_t key, bool shift = false, bool ctrl = false) {
    return OnCursorKey(table, key, shift, ctrl);
  }
  HeadlessDesktop desktop;
  HexTable table;
};

TEST_F(CellCursorTest, KeysMoveAOneCellSelectionAndShiftExtendsFromTheAnchor) {
  struct Row {
    int32_t key;
    bool shift, ctrl;
    const char* selection;
  } rows[] = {
      {VK_DOWN, false, false, "0,0"},  // no cursor yet: it lands on (0, 0)
      {VK_DOWN, false, false, "0,1"},
      {VK_RIGHT, false, false, "1,1"},
      {VK_RIGHT, true, false, "1,1 2,1"},
      {VK_DOWN, true, false, "1,1 2,1 1,2 2,2"},
      {VK_LEFT, true, false, "1,1 1,2"},
      {VK_LEFT, true, false, "0,1 1,1 0,2 1,2"},
      {VK_LEFT, true, false, "0,1 1,1 0,2 1,2"},  // held at the edge
      {VK_END, false, false, "4,2"},
      {VK_HOME, true, false, "0,2 1,2 2,2 3,2 4,2"},
      {VK_END, false, true, "4,3"},
      {VK_UP, false, false, "4,2"},
      {VK_HOME, true, true, "0,0 1,0 2,0 3,0 4,0 0,1 1,1 2,1 3,1 4,1 0,2 1,2 2,2 3,2 4,2"},
      {VK_RIGHT, false, false, "1,0"},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(Press(row.key, row.shift, row.ctrl));
    EXPECT_EQ(Selection(), row.selection) << "key " << row.key;
  }
  EXPECT_FALSE(Press(VK_ADD));
  EXPECT_FALSE(Press(0x41));
}

TEST_F(CellCursorTest, TheMouseSetsTheCursorAndAShrunkTableMovesItBack) {
  // A drag from (3, 2) to (1, 0) leaves the cursor at (1, 0), the anchor at (3, 2).
  OnButtonDown(table, kFirstCellX + 3 * kCellWidth + 5, kFirstCellY + 2 * kCellHeight + 5, false);
  OnMouseMove(table, kFirstCellX + 1 * kCellWidth + 5, kFirstCellY + 5);
  OnButtonUp(table, kFirstCellX + 1 * kCellWidth + 5, kFirstCellY + 5);
  EXPECT_EQ(table.cursor.column, 1);
  EXPECT_EQ(table.cursor.row, 0);
  Press(VK_RIGHT, true);
  EXPECT_EQ(Selection(), "2,0 3,0 2,1 3,1 2,2 3,2");
  // A script shrinks the table under the cursor: the next key starts again
  // from the first selected cell.
  table.SetSource(0, 2, 2);
  Press(VK_DOWN);
  EXPECT_EQ(Selection(), "0,0");
  table.SetSource(0, 0, 0);
  EXPECT_TRUE(Press(VK_DOWN)) << "the key is the cursor's even with no cells";
}

TEST_F(CellCursorTest, TheGridScrollsSidewaysAsLittleAsItTakes) {
  table.SetSource(0, 32, 4);
  table.SetClientSize(400, 200);
  // Without scripts the content is one column wide, so nothing can scroll.
  Press(VK_END);
  EXPECT_EQ(table.scrollX, 0);
  // The scroll range follows the scripts' column count, as the scroll bar's does.
  const char kScript[] = "num getlofuelx() { return 32; }";
  Engine().Reset();
  ASSERT_TRUE(Engine().AppendScriptText(kScript, sizeof kScript - 1));
  ASSERT_TRUE(Engine().RunScript());
  ASSERT_EQ(ContentWidth(), 33 * kCellWidth);
  struct {
    int32_t key;
    int32_t scrollX;
  } rows[] = {
      {VK_END, -(33 * kCellWidth - 400)},      // the last column's right edge at the window's
      {VK_LEFT, -(33 * kCellWidth - 400)},     // still in view: no scrolling
      {VK_HOME, 0},                            // the first column brings the labels back
      {VK_RIGHT, 0},
      {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0},
      {VK_RIGHT, -(kFirstCellX + 6 * kCellWidth - 400)},  // column 5 just fits
  };
  for (const auto& row : rows) {
    Press(row.key);
    EXPECT_EQ(table.scrollX, row.scrollX) << "key " << row.key << " to column " << table.cursor.column;
  }
  Engine().Reset();
}

TEST_F(CellCursorTest, TheGridScrollsDownAndUpToKeepTheCursorsRowUnderTheLabelRows) {
  table.SetSource(0, 5, 32);
  table.SetClientSize(400, 200);  // the label rows and eight rows
  struct {
    int32_t key;
    bool ctrl;
    int32_t scrollY;
  } rows[] = {
      {VK_END, true, -(40 + 32 * 20 - 200)},   // the last row's bottom at the window's
      {VK_UP, false, -(40 + 32 * 20 - 200)},   // still in view
      {VK_HOME, true, 0},                      // the first row, right under the labels
      {VK_DOWN, false, 0},
      {VK_DOWN, false, 0}, {VK_DOWN, false, 0}, {VK_DOWN, false, 0}, {VK_DOWN, false, 0},
      {VK_DOWN, false, 0}, {VK_DOWN, false, 0},
      {VK_DOWN, false, -20},                   // row 8 takes one row of scrolling
  };
  for (const auto& row : rows) {
    Press(row.key, false, row.ctrl);
    EXPECT_EQ(table.scrollY, row.scrollY) << "key " << row.key << " to row " << table.cursor.row;
  }
  // Where the typed-value editor goes follows the scrolled rows.
  EXPECT_EQ(CellPlaceOf(table, 0, 8).y, 40 + 8 * 20 - 20);
}

TEST_F(CellCursorTest, EditingKeysOpenTheEditorOnlyForTypedNumbersOverASelection) {
  EXPECT_EQ(OnEditingKey(table, 0x35, false, false, false, '5'), EditingKey::NotMine)
      << "no cell selected";
  table.SetSelected(2, 1, true);
  table.SetSelected(1, 3, true);
  for (char typed : {'0', '9', '.'})
    EXPECT_EQ(OnEditingKey(table, 0, false, false, false, typed), EditingKey::OpenEditor) << typed;
  for (char typed : {'a', ' ', '\0'})
    EXPECT_EQ(OnEditingKey(table, 0, false, false, false, typed), EditingKey::NotMine) << typed;
  // The main keyboard's + and - are the page's step keys (see the undo tests).
  for (char typed : {'+', '-'})
    EXPECT_EQ(OnEditingKey(table, 0, false, false, false, typed), EditingKey::Done) << typed;
  EXPECT_EQ(OnEditingKey(table, 0x35, false, true, false, '5'), EditingKey::NotMine) << "Ctrl+5";
  EXPECT_EQ(OnEditingKey(table, VK_LEFT, false, true, false, 0), EditingKey::NotMine) << "Ctrl+Left";
  EXPECT_EQ(OnEditingKey(table, VK_LEFT, false, false, true, 0), EditingKey::NotMine) << "Alt+Left";
  CellPlace place;
  ASSERT_TRUE(ValueEditorPlace(table, place));
  // Over (2, 1), the first selected cell in reading order.
  EXPECT_EQ(place.x, kFirstCellX + 2 * kCellWidth);
  EXPECT_EQ(place.y, kFirstCellY + kCellHeight);
  EXPECT_EQ(OnEditingKey(table, VK_HOME, false, true, false, 0), EditingKey::Done);
  EXPECT_EQ(Selection(), "0,0");
  for (const char* text : {"", "-", ".", "1e", "2e-", "12.5", " 3 "})
    EXPECT_TRUE(IsValueTextAcceptable(text)) << text;
  for (const char* text : {"x", "1x", "--", "1e300", "nan", "1,5"})
    EXPECT_FALSE(IsValueTextAcceptable(text)) << text;
}

}  // namespace
}  // namespace korvanel::testing
