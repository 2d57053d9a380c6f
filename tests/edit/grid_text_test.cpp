// Reading spreadsheet text as a grid of numbers and writing cells as such text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "table/grid_text.h"

namespace korvanel::testing {
namespace {

// A block read into a 32 x 32 room, as "c,r=value" for every present value.
std::string Values(const GridBlock& block) {
  std::string out;
  // Rows run in the outer loop so that the cells come out in reading order, although the arrays
  // are indexed column first: the lines "1 2" and "3 4" give "0,0=1 1,0=2 0,1=3 1,1=4". The walk
  // covers the full kMaxTableSize square, not just the size the block claims, so a value marked
  // present outside that size shows up too.
  for (int r = 0; r < kMaxTableSize; ++r)
    for (int c = 0; c < kMaxTableSize; ++c)
      if (block.present[c][r]) {
        char text[64];
        // %g keeps the sign of a zero, which is how the case of tiny numbers can tell "0,0=0" from
        // "1,0=-0". The blank goes before each entry but the first, and a block without values
        // gives an empty string.
        std::snprintf(text, sizeof text, "%s%d,%d=%g", out.empty() ? "" : " ", c, r,
                      static_cast<double>(block.values[c][r]));
        out += text;
      }
  return out;
}

struct ReadCase {
  const char* name;
  // A std::string and not a C string, because one case holds a NUL byte and must keep its full
  // length of 6. Its literal is split after \0 so that the digit 3 is not taken into the octal
  // escape.
  std::string text;
  const char* values;  // the present values, or the error message for a refusal
  // Compared with lastColumn + 1 and lastRow + 1, and looked at just for texts that are read; the
  // refusals fill in 0, 0. An empty line in the middle counts: "1", an empty line and "2" make 3
  // rows with two values.
  int columns, rows;
};

TEST(GridTextRead, SpreadsheetTextOfEveryKindReadsAsItsGrid) {
  // The comma changes its role with its neighbours: in "1.5,-2,3e2" it separates three fields,
  // while in "1,5;2,25" the semicolon separates and the comma is the decimal mark, giving 1.5 and
  // 2.25. Labels are left out of the coordinates, so "RPM;0;10" over "1000;5;6" puts 5 at 0,0. In
  // the quoted field "3""" the doubled quote stands for one quote character, which makes the field
  // no number.
  const ReadCase cases[] = {
      {"tabs and \\n", "1\t2\n3\t4\n", "0,0=1 1,0=2 0,1=3 1,1=4", 2, 2},
      {"\\r\\n line ends, no last one", "1\t2\r\n3\t4", "0,0=1 1,0=2 0,1=3 1,1=4", 2, 2},
      {"lone \\r line ends", "1\r2\r", "0,0=1 0,1=2", 1, 2},
      {"commas", "1.5,-2,3e2\n", "0,0=1.5 1,0=-2 2,0=300", 3, 1},
      {"semicolons with decimal commas", "1,5;2,25\n-0,5;+4\n", "0,0=1.5 1,0=2.25 0,1=-0.5 1,1=4", 2, 2},
      {"tabs with a decimal comma", "1,5\t2\n", "0,0=1.5 1,0=2", 2, 1},
      {"a byte order mark", "\xEF\xBB\xBF" "7\t8\n", "0,0=7 1,0=8", 2, 1},
      {"empty fields keep their cells", "1\t\t3\n\t5\t\n", "0,0=1 2,0=3 1,1=5", 3, 2},
      {"blanks around numbers", "  1 \t 2 \n", "0,0=1 1,0=2", 2, 1},
      {"quoted fields, one with a decimal comma", "\"1\",\"2,5\"\n\"3\"\"\",4\n",
       "Paste: line 2, field 1 is not a number", 0, 0},
      {"quoted numbers", "\"1.5\",\" 2 \"\n", "0,0=1.5 1,0=2", 2, 1},
      {"a quoted line end", "\"a\nb\",x\n1,2\n", "0,0=2", 1, 1},
      {"empty lines at the end", "1\n\n\r\n\n", "0,0=1", 1, 1},
      {"an empty line inside", "1\n\n2\n", "0,0=1 0,2=2", 1, 3},
      {"tiny numbers are zero", "1e-60\t-1e-400\n", "0,0=0 1,0=-0", 2, 1},
      {"a label row and column, as Copy with Axes writes them",
       "in/Hg\t20.68 In/Hg\t0.00 psi\n703\t10.00\t9.25\n1000\t11.25\t10.50\n",
       "0,0=10 1,0=9.25 0,1=11.25 1,1=10.5", 2, 2},
      {"an empty corner", "\tA\tB\n1\t2\t3\n", "0,0=2 1,0=3", 2, 1},
      {"a spreadsheet's corner label over numeric axes", "RPM;0;10\n1000;5;6\n",
       "0,0=5 1,0=6", 2, 1},
      {"column labels without a corner", "20 psi,30 psi\n5,6\n", "0,0=5 1,0=6", 2, 1},
      {"a word after a number on the first line", "1\tx\n3\t4\n",
       "Paste: line 1, field 2 is not a number", 0, 0},
      {"a word in the grid", "1\t2\n3\tx\n", "Paste: line 2, field 2 is not a number", 0, 0},
      {"NaN", "1\tNaN\n", "Paste: line 1, field 2 is not a number", 0, 0},
      {"nan after a header", "a\tb\n1\tnan\n", "Paste: line 2, field 2 is not a number", 0, 0},
      {"inf", "1\n-inf\n", "Paste: line 2, field 1 is not a number", 0, 0},
      {"1e300", "1,1e300\n", "Paste: line 1, field 2 is too large for a cell", 0, 0},
      {"beyond single precision", "3.5e38\n", "Paste: line 1, field 1 is too large for a cell", 0, 0},
      {"hexadecimal", "0x10\n", "Paste: line 1, field 1 is not a number", 0, 0},
      {"two points", "1\n1.2.3\n", "Paste: line 2, field 1 is not a number", 0, 0},
      {"an unclosed quote", "1,2\n\"3,4\n", "Paste: line 2, field 1 has a quote that is not closed", 0, 0},
      {"nothing", "", "Paste: the text holds no numbers", 0, 0},
      {"only line ends and blanks", "\r\n \t \n", "Paste: the text holds no numbers", 0, 0},
      {"only labels", "Fuel\tmap\n", "Paste: the text holds no numbers", 0, 0},
      {"a NUL byte", std::string("1\t2\0" "3\n", 6), "Paste: line 1, field 2 is not a number", 0, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridBlock block;
    GridError error;
    // The outcome is not asserted by itself, as the text compared in either branch gives it away:
    // a refusal's message cannot equal a list like "0,0=1", and a list of values cannot equal
    // "Paste: ...". A new case therefore needs no flag that says which way it should go.
    if (ReadGrid(c.text.data(), c.text.size(), 32, 32, block, error)) {
      EXPECT_EQ(Values(block), c.values);
      EXPECT_EQ((block.lastColumn + 1), c.columns);
      EXPECT_EQ((block.lastRow + 1), c.rows);
      // No case here is larger than the 32 x 32 room, so nothing may be counted as dropped.
      EXPECT_EQ(block.dropped, 0);
    } else {
      EXPECT_EQ(GridErrorMessage("Paste", error), c.values);
    }
  }
}

TEST(GridTextRead, ValuesBeyondTheRoomAreCountedAndStillChecked) {
  GridBlock block;
  GridError error;
  std::string text = "1\t2\t3\n4\t5\t6\n7\t8\t9\n";
  // The room is given as columns, then rows: 2 x 1 holds just the first two numbers of the first
  // line.
  ASSERT_TRUE(ReadGrid(text.data(), text.size(), 2, 1, block, error));
  EXPECT_EQ(Values(block), "0,0=1 1,0=2");
  // Nine numbers less the two that fit: one from the first line and three from each of the other
  // two.
  EXPECT_EQ(block.dropped, 7);
  EXPECT_EQ((block.lastColumn + 1), 2);
  EXPECT_EQ((block.lastRow + 1), 1);
  // A bad field far outside the room refuses the whole text.
  text += "10\t11\tbad\n";
  // The bad field is in the fourth line and third column, outside the room in both directions, so
  // a reader that stopped checking at the room's edge would wrongly accept this text.
  EXPECT_FALSE(ReadGrid(text.data(), text.size(), 2, 1, block, error));
  EXPECT_EQ(GridErrorMessage("Paste", error), "Paste: line 4, field 3 is not a number");
}

TEST(GridTextRead, HugeTextsAreReadOrRefusedWhole) {
  GridBlock block;
  GridError error;
  // 10,000 columns in one line and 1 MB of text in all.
  std::string wide;
  // A column's value is its index modulo 97, the same in every line, so the expected value of a
  // cell follows from its column alone.
  for (int c = 0; c < 10000; ++c) wide += (c ? "\t" : "") + std::to_string(c % 97);
  wide += "\n";
  std::string text;
  while (text.size() < (size_t{1} << 20)) text += wide;
  // Whole lines are appended until the text reaches 1 MiB, so its size is an exact multiple of one
  // line's. A line takes 28,961 bytes, and 37 of them are needed.
  ASSERT_TRUE(ReadGrid(text.data(), text.size(), 32, 32, block, error)) << error.reason;
  EXPECT_EQ((block.lastColumn + 1), 32);
  EXPECT_EQ((block.lastRow + 1), 32);
  // Column 31 holds 31 % 97 = 31 in each line, whatever the row.
  EXPECT_EQ(block.values[31][31], 31.0f);
  const int64_t lines = static_cast<int64_t>(text.size() / wide.size());
  // Every number outside the room is counted: 37 lines of 10,000 make 370,000, less the 1,024 that
  // fit, which leaves 368,976.
  EXPECT_EQ(block.dropped, lines * 10000 - 32 * 32);
  // Past 4 MB nothing is read.
  std::string huge(kMaxGridTextBytes + 1, '1');
  // One byte over the limit is enough for the refusal, and the message names the whole text rather
  // than a line and field.
  EXPECT_FALSE(ReadGrid(huge.data(), huge.size(), 32, 32, block, error));
  EXPECT_EQ(GridErrorMessage("Paste", error), "Paste: the text is longer than 4 MB");
  // A field far longer than any number is not one.
  std::string longField(5000, '9');
  EXPECT_FALSE(ReadGrid(longField.data(), longField.size(), 32, 32, block, error));
  // 5,000 nines are refused for their form and not as "too large for a cell", the reason that
  // 1e300 gets.
  EXPECT_STREQ(error.reason, "is not a number");
}

TEST(GridTextRead, ArbitraryTextIsReadOrRefusedWithAReasonAndNeverOverrunsTheRoom) {
  // Texts from the characters that matter to the reader, in random order and
  // length (a fixed seed, so that a failure comes back): every one is either a
  // grid whose values are finite and lie inside the room, or refused with a
  // reason and a place that exists.
  // Mostly digits, tabs and line ends, so that many of them are grids.
  const char alphabet[] =
      "0123456789012345678901234567890123456789\t\t\t\t\t\n\n\n\n.."
      ",;\r\"eE+- xan\xEF\xBB\xBF";
  // All random choices come from this one sequence in a fixed order: length, characters, columns,
  // rows. An added or moved call of next() changes every text after it, and with them the counts
  // checked at the end.
  uint32_t seed = 12345;
  // The arithmetic is unsigned 32-bit and wraps around by definition, so the sequence is the same
  // on each platform.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  // Both outcomes are counted because the checks inside the loop would also pass for a reader that
  // refused everything, or for texts so wild that hardly any was a grid.
  int read = 0, refused = 0;
  for (int round = 0; round < 3000; ++round) {
    // Every other text keeps to the characters of a plain grid.
    const uint32_t letters = round % 2 ? sizeof alphabet - 1 : 51;
    std::string text(next() % 300, ' ');
    for (char& c : text) c = alphabet[next() % letters];
    // The alphabet has no NUL, so 60 of the 3,000 texts get one at their end. These are all even
    // rounds, whose other characters are those of a plain grid.
    if (round % 50 == 0) text.push_back('\0');
    // The remainder runs from 0 to 33, so the room's width runs from -1 to 32. Rooms of no size
    // and of negative size are thus tried as well.
    const int32_t columns = static_cast<int32_t>(next() % 34) - 1;
    const int32_t rows = static_cast<int32_t>(next() % 34) - 1;
    GridBlock block;
    GridError error;
    SCOPED_TRACE(::testing::PrintToString(text));
    if (ReadGrid(text.data(), text.size(), columns, rows, block, error)) {
      ++read;
      // A negative room counts as an empty one: with columns = -1 the block must report a width of
      // 0.
      ASSERT_LE((block.lastColumn + 1), std::max(columns, 0));
      ASSERT_LE((block.lastRow + 1), std::max(rows, 0));
      // The whole array is searched and not just the room, since a value stored beyond the
      // reported size is exactly what these assertions have to catch.
      for (int c = 0; c < kMaxTableSize; ++c)
        for (int r = 0; r < kMaxTableSize; ++r)
          if (block.present[c][r]) {
            ASSERT_TRUE(std::isfinite(block.values[c][r]));
            ASSERT_LT(c, (block.lastColumn + 1));
            ASSERT_LT(r, (block.lastRow + 1));
          }
    } else {
      ++refused;
      ASSERT_STRNE(error.reason, "");
      ASSERT_LE(error.line, static_cast<int64_t>(text.size()) + 1);
    }
  }
  // Both ways out were taken many times.
  EXPECT_GT(read, 100);
  EXPECT_GT(refused, 100);
}

TEST(GridTextRead, TypedNumbers) {
  struct {
    const char* text;
    // Whether the comma is the decimal mark: "1,5" is refused without it and reads as 1.5 with it.
    bool comma;
    bool ok;
    float value;
    // Empty for a number that is accepted, and also for empty text, which is refused without a
    // complaint.
    const char* reason;
  } rows[] = {
      {"12.5", false, true, 12.5f, ""},    {" -3 ", false, true, -3.0f, ""},
      {".5", false, true, 0.5f, ""},       {"5.", false, true, 5.0f, ""},
      {"1,5", false, false, 0, "is not a number"}, {"1,5", true, true, 1.5f, ""},
      {"", false, false, 0, ""},           {"-", false, false, 0, "is not a number"},
      {".", false, false, 0, "is not a number"},   {"1e", false, false, 0, "is not a number"},
      {"1e99", false, false, 0, "is too large for a cell"},
      {"12abc", false, false, 0, "is not a number"},
      // The largest float as export writes it (a little above it as a double),
      // and the smallest one: both read back exactly.
      {"3.4028235e+38", false, true, FLT_MAX, ""}, {"-3.4028235e+38", false, true, -FLT_MAX, ""},
      {"3.4028236e+38", false, false, 0, "is too large for a cell"},
      {"1e-45", false, true, 1e-45f, ""},
      {"nan", false, false, 0, "is not a number"}, {"inf", false, false, 0, "is not a number"},
      {"0x10", false, false, 0, "is not a number"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    float value = -1;
    // Starts as a text that no row expects, so the call has to set the reason on success too,
    // where it must become empty.
    const char* reason = "?";
    EXPECT_EQ(ReadCellNumber(row.text, std::strlen(row.text), row.comma, value, reason), row.ok);
    EXPECT_STREQ(reason, row.reason);
    if (row.ok) {
      // An exact comparison is meant here: the extremes must come back as the very same float, not
      // as a close one.
      EXPECT_EQ(value, row.value);
    }
  }
}

// The one rule for a number going into a cell, as a number.
TEST(GridTextRead, CellsHoldFiniteSinglePrecisionNumbersOnly) {
  // Floats next to FLT_MAX lie 2^104 apart, so 2^103 is half a step. FLT_MAX is 2^128 - 2^104, and
  // this sum, 2^128 - 2^103, is exact in a double. It is the first number that rounds to infinity
  // instead of FLT_MAX; the next double towards zero still rounds down. The rows below test both
  // sides of that border.
  const double kHalfStepAboveLargest = static_cast<double>(FLT_MAX) + 0x1p103;
  struct {
    double number;
    bool ok;
    float value;
    const char* reason;
  } rows[] = {
      {12.5, true, 12.5f, ""},
      {static_cast<double>(FLT_MAX), true, FLT_MAX, ""},
      {std::nextafter(kHalfStepAboveLargest, 0.0), true, FLT_MAX, ""},
      {-std::nextafter(kHalfStepAboveLargest, 0.0), true, -FLT_MAX, ""},
      {kHalfStepAboveLargest, false, 0, "is too large for a cell"},
      {1e39, false, 0, "is too large for a cell"},
      {std::numeric_limits<double>::infinity(), false, 0, "is too large for a cell"},
      {-std::numeric_limits<double>::infinity(), false, 0, "is too large for a cell"},
      {std::numeric_limits<double>::quiet_NaN(), false, 0, "is not a number"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.number);
    float value = -1;
    // As for typed numbers, the placeholder shows whether the reason is set on every way out. An
    // infinity counts as too large, and just NaN as no number.
    const char* reason = "?";
    EXPECT_EQ(ToCellValue(row.number, value, reason), row.ok);
    EXPECT_STREQ(reason, row.reason);
    if (row.ok) {
      EXPECT_EQ(value, row.value);
    }
  }
}

// Stands in for a map's axis labels. A negative index asks for the corner. Others give the number
// alone, and the unit goes out through the flag: column 1 is written as "1.5 In/Hg" and column 2
// as "2.5 psi".
const char* Column(Session*, int32_t column, AxisLabel& out) {
  // The returned pointer must stay valid after the call, hence the static buffer. The next call
  // overwrites it, so a label has to be used or copied before another is asked for.
  static char text[16];
  out.psi = column >= 2;
  if (column < 0) return "in/Hg";
  std::snprintf(text, sizeof text, "%d.5", column);
  return text;
}
// Labels the rows 500, 600 and so on, from a buffer of its own, so that a row label does not
// overwrite a column label still in use.
const char* Row(Session*, int32_t row, AxisLabel&) {
  static char text[16];
  std::snprintf(text, sizeof text, "%d", 500 + 100 * row);
  return text;
}

class GridTextWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    table.Clear();
    table.SetSource(0, 3, 2);
    TableCodec codec;
    codec.ColumnLabel = Column;
    codec.RowLabel = Row;
    table.SetCodec(codec);
    // The first index is the column, so each inner pair is one column from top to bottom: row 0
    // reads 1, 699.366..., 1e-7. The values are picked for what writing can lose: digits beyond
    // two decimals, the sign of a zero and a very small number.
    const float values[3][2] = {{1.0f, 2.5f}, {699.366455078125f, -0.0f}, {1e-7f, 12345.678f}};
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 2; ++r) table.SetValue(c, r, values[c][r]);
  }
  HexTable table;
};

TEST_F(GridTextWrite, CopyWritesTheSelectionsRectangleAsTheGridShowsIt) {
  GridTextRequest request;
  request.firstColumn = 1, request.lastColumn = 2, request.firstRow = 0, request.lastRow = 1;
  // Just two opposite corners of the 2 x 2 rectangle get selected below. The other two must still
  // be written as empty fields, or the values would move to other cells when pasted.
  request.selectedOnly = true;
  table.SetSelected(1, 0, true);
  table.SetSelected(2, 1, true);
  EXPECT_EQ(WriteGrid(table, request), "699.37\t\n\t12345.68\n");
  request.axes = true;
  // The labels cover the whole rectangle, and the corner comes from the column callback's negative
  // index.
  EXPECT_EQ(WriteGrid(table, request), "in/Hg\t1.5 In/Hg\t2.5 psi\n500\t699.37\t\n600\t\t12345.68\n");
}

TEST_F(GridTextWrite, ExactCellsReadBackAsTheSameFloats) {
  GridTextRequest request = WholeTable(table);
  request.axes = true;
  request.separator = ',';
  request.format = CellFormat::Exact;
  std::string text = WriteGrid(table, request);
  // Exact writes enough digits to get the same float back and no more: 699.366455078125 becomes
  // 699.36646. The minus of -0 is kept.
  EXPECT_EQ(text, "in/Hg,0.5 In/Hg,1.5 In/Hg,2.5 psi\n500,1,699.36646,1e-07\n600,2.5,-0,12345.678\n");
  GridBlock block;
  GridError error;
  ASSERT_TRUE(ReadGrid(text.data(), text.size(), 32, 32, block, error)) << error.reason;
  // If the labels were not recognized, the values would be shifted by a row and a column and the
  // comparison below would look at the wrong cells.
  EXPECT_TRUE(block.labelRow && block.labelColumn);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 2; ++r) {
      float want = table.GetValue(c, r), got = block.values[c][r];
      // Compares the bits, because == treats -0 and 0 as equal and cell 1,1 holds -0.
      EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << c << "," << r;
    }
}

// Export then import gives back every cell, the extremes of single precision included.
TEST_F(GridTextWrite, TheLargestAndSmallestFloatsReadBackExactly) {
  // FLT_MIN is the smallest normal float, and 1e-45f rounds to the smallest subnormal one. With no
  // zero and no NaN among the values, a plain == is enough below.
  const float extremes[3][2] = {{FLT_MAX, -FLT_MAX}, {FLT_MIN, -1e-45f}, {16256.25f, -6.0f}};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 2; ++r) table.SetValue(c, r, extremes[c][r]);
  GridTextRequest request = WholeTable(table);
  request.separator = ',';
  request.format = CellFormat::Exact;
  const std::string text = WriteGrid(table, request);
  GridBlock block;
  GridError error;
  ASSERT_TRUE(ReadGrid(text.data(), text.size(), 32, 32, block, error)) << error.reason << "\n" << text;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 2; ++r) EXPECT_EQ(block.values[c][r], extremes[c][r]) << c << "," << r;
}

TEST_F(GridTextWrite, FieldsWithTheSeparatorOrQuotesAreQuoted) {
  // Both texts would break a comma-separated line if written bare: the first holds the separator,
  // the second holds quotes.
  table.codec.RowLabel = [](Session*, int32_t row, AxisLabel&) -> const char* { return row ? "a \"b\"" : "1,000"; };
  GridTextRequest request = WholeTable(table);
  request.axes = true;
  request.separator = ',';
  std::string text = WriteGrid(table, request);
  // The leading line end ties the match to the start of a row, where the label stands. In the
  // second row each quote inside the field is doubled and one more pair encloses it.
  EXPECT_NE(text.find("\n\"1,000\",1.00,"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\"a \"\"b\"\"\",2.50,"), std::string::npos) << text;
}

}  // namespace
}  // namespace korvanel::testing
