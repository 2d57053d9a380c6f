// What real spreadsheets write: separators, decimal marks and thousands
// grouping found from the text, and labels matched to a map's axes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "table/grid_text.h"

namespace korvanel::testing {
namespace {

// A map of 4 pressure columns (20.68 and 10.34 In/Hg, 0.00 and 5.15 psi) and
// 4 rpm rows (703, 1000, 1297, 1594).
GridAxes TestAxes() {
  // The first two columns are in In/Hg and the last two in psi, and the pressures do not rise from
  // left to right. A label therefore has to be matched by its number and unit, not by its place in
  // an ordered scale.
  GridAxes axes;
  axes.columns = 4;
  axes.rows = 4;
  const double pressures[] = {20.68, 10.34, 0.0, 5.15};
  const double rpms[] = {703, 1000, 1297, 1594};
  for (int i = 0; i < 4; ++i) {
    AxisNumber& column = axes.column[i];
    column.valid = true;
    column.value = pressures[i];
    column.decimals = 2;
    column.unit = i < 2 ? 'h' : 'p';
    // This text is what refusals quote for the cursor's position, as in "(20.68 In/Hg)", so its
    // form is part of the expected messages.
    std::snprintf(column.text, sizeof column.text, "%.2f %s", pressures[i], i < 2 ? "In/Hg" : "psi");
    AxisNumber& row = axes.row[i];
    row.valid = true;
    row.value = rpms[i];
    std::snprintf(row.text, sizeof row.text, "%.0f", rpms[i]);
  }
  return axes;
}

// The block's values in table cells, "c,r=v" each, or the refusal's message.
std::string Read(const std::string& text, char locale = '.', int column = 0, int row = 0,
                 bool atCursor = false, GridBlock* out = nullptr) {
  // Built once and shared by all calls; the target just points to it, so it has to outlive the
  // read.
  static GridAxes axes = TestAxes();
  GridTarget target;
  target.columns = 4;
  target.rows = 4;
  target.column = column;
  target.row = row;
  target.axes = &axes;
  target.atCursor = atCursor;
  // The selection is the single cell under the cursor, so its first and last corners are the same.
  target.selectionFirstColumn = column;
  target.selectionFirstRow = row;
  target.selectionLastColumn = column;
  target.selectionLastRow = row;
  target.localeDecimal = locale;
  // Reused from call to call, so each read has to start it afresh, or values from an earlier case
  // would turn up in a later one's result.
  static GridBlock block;
  GridError error;
  if (!ReadGrid(text.data(), text.size(), target, block, error))
    return GridErrorMessage("Paste", error);
  // Filled after a successful read and left alone by a refusal. Callers that look at the block
  // therefore first assert the returned text.
  if (out) *out = block;
  std::string values;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (block.present[c][r]) {
        char cell[48];
        std::snprintf(cell, sizeof cell, "%s%d,%d=%g", values.empty() ? "" : " ", c, r,
                      static_cast<double>(block.values[c][r]));
        values += cell;
      }
  return values;
}

struct Case {
  const char* name;
  std::string text;
  // The decimal mark of the user's locale. It should matter just where the text itself leaves the
  // question open.
  char locale;
  const char* expected;
};

TEST(SpreadsheetText, SeparatorsDecimalMarksAndGroupingAreFoundFromTheText) {
  // One clear number settles the rest: in "1,008" beside "20.5" the point is the decimal mark, so
  // the comma groups and gives 1008. Beside "0,008" the same "1,008" is 1.008, as no group starts
  // with a lone zero. A mark that comes twice, as in "1,234,567", can only group. Where nothing
  // decides, the locale does: "2,500" is 2500 with a point and 2.5 with a comma. The texts with
  // NUL bytes give their length, as the literal alone would end early.
  const Case cases[] = {
      {"grouping beside a decimal point", "1,008\t20.5\n", '.', "0,0=1008 1,0=20.5"},
      {"German grouping beside a decimal comma", "1.008;20,5\n", '.', "0,0=1008 1,0=20.5"},
      {"both marks in one number", "1,008.25\t1.008,25\n", '.',
       "Paste: the text mixes decimal points (\"1,008.25\", line 1, field 1) and decimal "
       "commas (\"1.008,25\", line 1, field 2)"},
      {"grouping alone, a point locale", "1,008\t2,500\n", '.', "0,0=1008 1,0=2500"},
      {"grouping alone, a comma locale", "1,008\t2,500\n", ',', "0,0=1.008 1,0=2.5"},
      {"German grouping alone, a comma locale", "1.008;2.500\n", ',', "0,0=1008 1,0=2500"},
      {"a repeated mark groups", "1,234,567\t1,5\n", '.',
       "Paste: the text mixes decimal points (\"1,234,567\", line 1, field 1) and decimal "
       "commas (\"1,5\", line 1, field 2)"},
      {"a leading zero is a decimal", "0,008\t1,008\n", '.', "0,0=0.008 1,0=1.008"},
      {"quoted decimal commas under comma separators (LibreOffice, gnumeric in German)",
       "\"153,75\",\"1,5\",7\n", '.', "0,0=153.75 1,0=1.5 2,0=7"},
      {"Excel's sep= line", "sep=;\n1,5;2\n", '.', "0,0=1.5 1,0=2"},
      {"sep= naming a comma", "sep=,\n1.5,2\n", ',', "0,0=1.5 1,0=2"},
      {"groups must be of three", "12,34,567\t2.5\n", '.', "Paste: line 1, field 1 is not a number"},
      {"UTF-16 with a byte order mark",
       std::string("\xFF\xFE" "1\0\t\0" "2\0\n\0", 10), '.', "0,0=1 1,0=2"},
      {"UTF-16 broken", std::string("\xFF\xFE\x00\xDC", 4), '.',
       "Paste: the text is UTF-16 text with a broken character"},
      {"an .xls workbook", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(100, '\0'),
       '.', "Paste: the file is an .xls workbook: save it as .xlsx or CSV"},
      {"an .ods workbook", "PK\x03\x04....mimetypeapplication/vnd.oasis.opendocument.spreadsheet", '.',
       "Paste: the file is an .ods workbook: save it as .xlsx or CSV"},
      {"unquoted decimal commas under comma separators",
       "in/Hg,20.68 In/Hg,10.34 In/Hg\n703,153,75,1,5\n", '.',
       "Paste: line 2 has 5 fields but the label line 3: are decimal commas splitting numbers "
       "under comma separators? Save the file with semicolons"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(c.text, c.locale), c.expected);
  }
}

TEST(SpreadsheetText, TheAssumptionIsSaidWhereTheTextDoesNotTell) {
  GridBlock block;
  // "1,008" may be 1008 or 1.008, and the 5 beside it does not help, so the comma locale decides
  // and the reader has to report that it did.
  ASSERT_EQ(Read("5\t1,008\n", ',', 0, 0, false, &block), "0,0=5 1,0=1.008");
  EXPECT_TRUE(block.convention.assumed);
  EXPECT_EQ(block.convention.assumedLine, 1);
  // Lines and fields count from 1, so the doubtful number after the tab is field 2.
  EXPECT_EQ(block.convention.assumedField, 2);
  EXPECT_STREQ(block.convention.assumedText, "1,008");
  ASSERT_EQ(Read("5\t1,5\n", '.', 0, 0, false, &block), "0,0=5 1,0=1.5");
  // In "1,5" the comma cannot group, because a group has three digits. The text settles it against
  // the point locale and nothing is assumed.
  EXPECT_FALSE(block.convention.assumed);
}

TEST(SpreadsheetText, LabelsPlaceRowsAndColumnsWhereTheMapHasThem) {
  // The expected coordinates are the map's, not the text's: a line labelled 1594 goes to row 3
  // even when it comes first. A label fits within the decimals it shows, so 20.7 finds the column
  // of 20.68, but its unit must agree: "5.15 In/Hg" does not find 5.15 psi. Labels without a
  // number, such as A and B, fall back to their order. Any numbered label that finds no place, or
  // a row given twice, refuses the whole text.
  const Case cases[] = {
      {"the grid's own labels", "in/Hg\t20.68 In/Hg\t10.34 In/Hg\n703\t1\t2\n1000\t3\t4\n", '.',
       "0,0=1 1,0=2 0,1=3 1,1=4"},
      {"bare numbers under an empty corner (a hand-made sheet)",
       "\t20.68\t10.34\n703\t1\t2\n1000\t3\t4\n", '.', "0,0=1 1,0=2 0,1=3 1,1=4"},
      {"German labels", ";20,68;10,34\n703;1,5;2\n", '.', "0,0=1.5 1,0=2"},
      {"rows in falling rpm order", "RPM\t20.68\n1594\t4\n1297\t3\n1000\t2\n703\t1\n", '.',
       "0,0=1 0,1=2 0,2=3 0,3=4"},
      {"columns in another order", "\t0.00 psi\t20.68 In/Hg\n703\t3\t1\n", '.', "0,0=1 2,0=3"},
      {"labels within their printed precision", "\t20.7\t10.3\n703\t1\t2\n", '.', "0,0=1 1,0=2"},
      {"a blank line between labelled rows", "\t20.68\n703\t1\n\n1000\t2\n", '.', "0,0=1 0,1=2"},
      {"pandas' index column", ",in/Hg,20.68 In/Hg,10.34 In/Hg\n0,703,1,2\n1,1000,3,4\n", '.',
       "0,0=1 1,0=2 0,1=3 1,1=4"},
      {"pandas' index line and column over a plain grid", ",0,1\n0,1,2\n1,3,4\n", '.',
       "0,0=1 1,0=2 0,1=3 1,1=4"},
      {"a block whose first cell was left empty is no labelled one", "\t9\n8\t7\n", '.',
       "1,0=9 0,1=8 1,1=7"},
      {"a column label that fits no column",
       "in/Hg\t20.68 In/Hg\t25.00 psi\n703\t1\t2\n", '.',
       "Paste: the column label \"25.00 psi\" (line 1, field 3) fits none of the map's columns"},
      {"a unit that differs", "in/Hg\t5.15 In/Hg\n703\t1\n", '.',
       "Paste: the column label \"5.15 In/Hg\" (line 1, field 2) fits none of the map's columns"},
      {"a row label that fits no row", "RPM\t20.68\n703\t1\n6500\t2\n", '.',
       "Paste: the row label \"6500\" (line 3) fits none of the map's rows"},
      {"a row given twice", "RPM\t20.68\n703\t1\n703\t2\n", '.',
       "Paste: the row label \"703\" (line 3) names a row given before"},
      {"a text label among numbered ones", "in/Hg\t20.68 In/Hg\tNotes\n703\t1\t2\n", '.',
       "Paste: the column label \"Notes\" (line 1, field 3) fits none of the map's columns"},
      {"column labels without numbers go in order", "\tA\tB\n703\t1\t2\n", '.', "0,0=1 1,0=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(c.text, c.locale), c.expected);
  }
}

TEST(SpreadsheetText, ALabelledPasteMustStartAtTheCursor) {
  // By its labels this block belongs at columns 1 and 2 and rows 1 and 2, so 1,1 is the one cursor
  // cell that agrees with it.
  const std::string block = "RPM\t10.34\t0.00 psi\n1000\t1\t2\n1297\t3\t4\n";
  EXPECT_EQ(Read(block, '.', 1, 1, true), "1,1=1 2,1=2 1,2=3 2,2=4");
  // The column agrees and the row does not. The message names both rows, so that the user can see
  // where the block would have gone.
  EXPECT_EQ(Read(block, '.', 1, 0, true),
            "Paste: the row label \"1000\" (line 2) puts the block at the row of 1000, not at the "
            "cursor's row (703): select the cell where it belongs");
  // Here the row agrees and the column does not. The text's bare "10.34" is quoted as written,
  // while the map's columns are named with their unit.
  EXPECT_EQ(Read(block, '.', 0, 1, true),
            "Paste: the column label \"10.34\" (field 2) puts the block at the column of 10.34 "
            "In/Hg, not at the cursor's column (20.68 In/Hg): select the cell where it belongs");
  // Without labels the block goes where the cursor is, as ever.
  EXPECT_EQ(Read("1\t2\n", '.', 2, 3, true), "2,3=1 3,3=2");
}

TEST(SpreadsheetText, CoveredRowsAndBlankLinesAreToldToTheCaller) {
  GridBlock block;
  // The labels 703 and 1297 are the map's rows 0 and 2. The blank line between them takes up no
  // row, since the labels do the placing.
  ASSERT_EQ(Read("RPM\t20.68\n703\t1\n\n1297\t3\n", '.', 0, 0, false, &block), "0,0=1 0,2=3");
  EXPECT_TRUE(block.placedByRows);
  EXPECT_EQ(block.blankLines, 1);
  // Counted in lines of the text from 1, with the label line included.
  EXPECT_EQ(block.firstBlankLine, 3);
  EXPECT_TRUE(block.rowCovered[0]);
  // The row of 1000 is not in the text, and the caller can tell this from a row that was given.
  EXPECT_FALSE(block.rowCovered[1]);
  EXPECT_TRUE(block.rowCovered[2]);
  EXPECT_FALSE(block.rowCovered[3]);
  // Without labels a blank line keeps its row.
  ASSERT_EQ(Read("1\n\n3\n", '.', 0, 0, false, &block), "0,0=1 0,2=3");
  // The same coordinates as above, but reached another way: 3 lands in row 2 because the blank
  // line keeps its place.
  EXPECT_FALSE(block.placedByRows);
  EXPECT_EQ(block.blankLines, 1);
}

TEST(SpreadsheetText, LabelNumbersAndCellNumbersFollowTheConvention) {
  // Set by hand instead of found from a text, so that the two number readers are tested apart from
  // the detection.
  TextConvention german;
  german.separator = ';';
  german.decimal = ',';
  german.grouping = '.';
  double value = 0;
  int decimals = 0;
  const char* rest = "";
  // The number ends at the blank, and the rest is handed back from the unit on. The count of
  // decimals is what tells how precisely a label was printed.
  ASSERT_TRUE(LabelNumber("20,68 In/Hg", 11, german, value, decimals, rest));
  EXPECT_DOUBLE_EQ(value, 20.68);
  EXPECT_EQ(decimals, 2);
  EXPECT_STREQ(rest, "In/Hg");
  EXPECT_FALSE(LabelNumber("RPM", 3, german, value, decimals, rest));
  float cell = 0;
  const char* reason = "";
  EXPECT_TRUE(ReadNumberIn("-1.234.567,5", 12, german, cell, reason));
  // The points are dropped as grouping and the comma is the decimal mark. -1234567.5 fits a float
  // exactly, so == is fair.
  EXPECT_EQ(cell, -1234567.5f);
  // A decimal mark can come just once, so two commas make this no number under this convention.
  EXPECT_FALSE(ReadNumberIn("1,2,3", 5, german, cell, reason));
  EXPECT_STREQ(reason, "is not a number");
  EXPECT_FALSE(ReadNumberIn("1e39", 4, german, cell, reason));
  EXPECT_STREQ(reason, "is too large for a cell");
}

}  // namespace
}  // namespace korvanel::testing
