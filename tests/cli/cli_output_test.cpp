// Tests of what korvanel-cli prints: numbers, message lines and table dumps.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli/cli_output.h"

namespace korvanel {
namespace {

TEST(CliOutput, NumbersReadBackExactly) {
  EXPECT_EQ(FormatNumber(0.1f), "0.10000000149011612");
  EXPECT_EQ(FormatNumber(-3), "-3");
  EXPECT_EQ(FormatNumber(1e300), "1.0000000000000001e+300");
}

TEST(CliOutput, MessagesAreOneLineWithTheirCaption) {
  EXPECT_EQ(FormatMessage("Failed to open", ""), "message: Failed to open");
  EXPECT_EQ(FormatMessage("\"Hi\"", "\"Title\""), "message [\"Title\"]: \"Hi\"");
  EXPECT_EQ(FormatMessage("two\r\nlines", "a\nb"), "message [a\\nb]: two\\nlines");
}

// Labels of a pretend codec: columns alternate between psi and In/Hg, and
// each text is written into the caller's label, as the real labels do.
const char* ColumnText(Session*, int32_t column, AxisLabel& out) {
  out.psi = column % 2 == 1;
  std::snprintf(out.text, sizeof out.text, column < 0 ? "MAP" : "%d", column * 10);
  return out.text;
}
const char* RowText(Session*, int32_t row, AxisLabel& out) {
  std::snprintf(out.text, sizeof out.text, "%d", 500 + row * 250);
  return out.text;
}

TEST(CliOutput, DumpHasAHeaderLineAndOneLinePerRow) {
  HexTable table;
  table.codec.ColumnLabel = ColumnText;
  table.codec.RowLabel = RowText;
  table.columns = 3;
  table.rows = 2;
  table.SetValue(0, 0, 1.0f);
  table.SetValue(1, 0, -2.345f);
  table.SetValue(2, 0, 1000.5f);
  table.SetValue(0, 1, 0.004f);
  table.SetValue(1, 1, 12.0f);
  table.SetValue(2, 1, 3.14159f);
  EXPECT_EQ(DumpTable(table),
            "MAP\t0 In/Hg\t10 psi\t20 In/Hg\n"
            "500\t1.00\t-2.35\t1000.50\n"
            "750\t0.00\t12.00\t3.14\n");
}

TEST(CliOutput, DumpOfATableWithoutLabelsOrCells) {
  HexTable table;
  table.columns = 2;
  table.rows = 1;
  EXPECT_EQ(DumpTable(table), "\t In/Hg\t In/Hg\n\t0.00\t0.00\n");
  table.columns = 0;
  table.rows = 0;
  EXPECT_EQ(DumpTable(table), "\n");
}

}  // namespace
}  // namespace korvanel
