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

// Labels of a pretend codec: columns alternate between psi and In/Hg, and the
// label buffer is shared, as the real labels share theirs.
char labelBuffer[32];
const char* ColumnText(int32_t column) {
  TheTables().psiLabelFlag = column % 2 == 1;
  std::snprintf(labelBuffer, sizeof labelBuffer, column < 0 ? "MAP" : "%d", column * 10);
  return labelBuffer;
}
const char* RowText(int32_t row) {
  std::snprintf(labelBuffer, sizeof labelBuffer, "%d", 500 + row * 250);
  return labelBuffer;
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
  TheTables().psiLabelFlag = false;
  EXPECT_EQ(DumpTable(table), "\t In/Hg\t In/Hg\n\t0.00\t0.00\n");
  table.columns = 0;
  table.rows = 0;
  EXPECT_EQ(DumpTable(table), "\n");
}

}  // namespace
}  // namespace korvanel
