// Tests of the table window's size handling, with "getlofuelx" from a script.
#include <gtest/gtest.h>

#include <string>

#include "host/headless_desktop.h"
#include "script/script_engine.h"
#include "table/table_window.h"

namespace korvanel {
namespace {

// Runs small scripts whose getlofuelx gives the column count, then checks the scroll range OnSize
// returns and the client size and offset it leaves in the table. All tests share the engine behind
// Engine(), so it is reset before and after each one.
class TableWindowSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine().Reset();
    table.Clear();
  }
  void TearDown() override { Engine().Reset(); }
  void LoadScript(const std::string& text) {
    // Drops the previous script, so a function defined by an earlier case cannot answer for a
    // later one.
    Engine().Reset();
    ASSERT_TRUE(Engine().AppendScriptText(text.data(), static_cast<int32_t>(text.size())));
    ASSERT_TRUE(Engine().RunScript());
  }

  HexTable table;
};

TEST_F(TableWindowSizeTest, ContentWidthComesFromTheScriptsColumnCount) {
  LoadScript("num getlofuelx() { return 10; }");
  table.scrollX = -90;
  HorizontalRange range = OnSize(table, 400, 300);
  // One 60-pixel column is added to the script's ten: (10 + 1) * 60 = 660, which leaves 660 - 400
  // = 260 to scroll.
  EXPECT_EQ(range.maximum, 660);
  EXPECT_EQ(range.page, 400);
  EXPECT_EQ(range.highestPosition, 260);
  EXPECT_EQ(table.clientWidth, 400);
  EXPECT_EQ(table.clientHeight, 300);
  EXPECT_EQ(table.scrollX, -90);  // wider content keeps the offset

  range = OnSize(table, 700, 300);
  EXPECT_EQ(table.scrollX, 0);  // all of it fits now
  EXPECT_EQ(range.maximum, 660);
  EXPECT_EQ(range.highestPosition, 0);
  table.scrollX = -30;
  OnSize(table, 660, 300);  // exactly as wide: not narrower, so the offset stays
  EXPECT_EQ(table.scrollX, -30);
}

TEST_F(TableWindowSizeTest, OddColumnCountsAreTruncatedAndHeldToATablesRange) {
  const struct {
    const char* script;
    double returned;
    // 7.9 counts as 7 columns, so (7 + 1) * 60 = 480; 1e12 is held to 32 and -5 to 0.
    int32_t content;
  } cases[] = {
      {"num getlofuelx() { return 7.9; }", 7.9, 480},
      {"num getlofuelx() { return 1000000000000; }", 1e12, 33 * 60},
      {"num getlofuelx() { return 0 - 5; }", -5, 60},
      {"num getlofuel() { return 9; }", 0, 60},  // no getlofuelx: the host call gives 0
  };
  for (const auto& c : cases) {
    LoadScript(c.script);
    // Pins the raw script result first, so a failure below points to OnSize's handling of it.
    ASSERT_DOUBLE_EQ(HostCall("getlofuelx"), c.returned) << c.script;
    EXPECT_EQ(OnSize(table, 100, 100).maximum, c.content) << c.script;
  }
}

TEST_F(TableWindowSizeTest, SizeIsKeptWithinWhatAWindowReports) {
  LoadScript("num getlofuelx() { return 4; }");
  OnSize(table, -5, 70000);
  // Each side is held to 0 .. 65535, the unsigned 16-bit range.
  EXPECT_EQ(table.clientWidth, 0);
  EXPECT_EQ(table.clientHeight, 65535);
}

}  // namespace
}  // namespace korvanel
