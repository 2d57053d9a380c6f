// Tests of the one family of text-to-number readers: their rules, and that
// every place that reads numbers through them reads each text exactly as its
// own hand-made reader did before (kept here as the reference).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "script/number_text.h"
#include "table/table_paint.h"

namespace korvanel {
namespace {

// ---- The readers as each place had them before they shared the family ----

double OldTextToNumber(const char* text) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  if (*p == '+' || *p == '-') ++p;
  bool digitFirst = *p >= '0' && *p <= '9';
  bool pointFirst = *p == '.' && p[1] >= '0' && p[1] <= '9';
  if (!digitFirst && !pointFirst) return 0.0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0.0;
  return std::strtod(text, nullptr);
}

int32_t OldTextToWhole(const char* text) {
  long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int OldLeadingInteger(const char* text) {  // the control registry's
  long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

uint32_t OldRowSpeed(const char* label) {  // the graph's
  constexpr uint32_t kLowestSpeed = 500;
  const char* p = label;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint64_t speed = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    speed = speed * 10 + static_cast<uint64_t>(*p - '0');
    if (speed > UINT32_MAX) speed = UINT32_MAX;
  }
  if (negative || speed < kLowestSpeed) return kLowestSpeed;
  return static_cast<uint32_t>(speed);
}

bool OldIsBlank(char c) { return c == ' ' || c == '\t'; }
bool OldIsDigit(char c) { return c >= '0' && c <= '9'; }

int OldDecimalPrefix(const char* text) {  // the toolbar's
  int i = 0;
  while (OldIsBlank(text[i])) ++i;
  if (text[i] == '+' || text[i] == '-') ++i;
  int digits = 0;
  while (OldIsDigit(text[i])) ++i, ++digits;
  if (text[i] == '.') {
    ++i;
    while (OldIsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (text[i] == 'e' || text[i] == 'E') {
    int j = i + 1;
    if (text[j] == '+' || text[j] == '-') ++j;
    if (OldIsDigit(text[j])) {
      while (OldIsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

// Same number, zero's sign and NaN included.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Texts that probe every rule: blanks of both kinds, signs, points, exponents,
// hexadecimal, words, range ends, and a long run of digits.
std::vector<std::string> Corpus() {
  std::vector<std::string> texts = {
      "", " ", "0", "-0", "+0", "42", "  42", "\t-7x", "\n5", "\v\f\r 9", "+", "-", "+-1", "- 1",
      ".5", "-.5", ".", "5.", "1e5", "1e", "1e+", "1E-3", "2.5e+2x", "0x10", "-0x5", " 0X1p3",
      "00x5", "10x5", "1e0x", ".0x5", "inf", "-infinity", "nan", "NAN(1)", "12abc", "abc12",
      "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296",
      "9223372036854775807", "9223372036854775808", "-9223372036854775808",
      "-9223372036854775809", "99999999999999999999999", "499", "500", "501", "-500",
      "1750 rpm", "1e400", "-1e400", "1e-400", "5 ", " 5", "5\t", "0000000000000000000012",
      std::string(80, '7'), "3" + std::string(70, '0') + ".25",
  };
  // And many small texts made of the characters that matter.
  const char alphabet[] = " \t\n+-0123456789.eExXnia";
  std::mt19937 random(20261221);
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof alphabet) - 2);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    for (int i = length(random); i > 0; --i) text += alphabet[pick(random)];
    texts.push_back(text);
  }
  return texts;
}

TEST(NumberTextFamily, EveryCallSiteReadsEachTextAsItsOwnReaderDid) {
  for (const std::string& text : Corpus()) {
    const char* t = text.c_str();
    SCOPED_TRACE("text \"" + text + "\"");
    // The built-ins, codecs and control values.
    ASSERT_TRUE(SameBits(TextToNumber(t), OldTextToNumber(t)));
    ASSERT_EQ(TextToWhole(t), OldTextToWhole(t));
    ASSERT_EQ(TextToWhole(t), OldLeadingInteger(t));
    // The graph's row speeds.
    ASSERT_EQ(RowSpeed(t), OldRowSpeed(t));
    ASSERT_EQ(DecimalLength(t, Blanks::SpacesAndTabs), OldDecimalPrefix(t));
  }
}

// The one reader with each caller's rule: scripts read "0x" hexadecimal and
// the spelled-out infinities and NaN back; built-in arguments read as atof
// does in its decimal form. Everything else reads the same under both.
TEST(NumberTextFamily, EachCallerStatesWhatHexadecimalAndSpelledOutNumbersMean) {
  struct Row {
    const char* text;
    double script, argument;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Row rows[] = {
      {"0x1F", 31, 0},       {" -0x10", -16, 0},  {"0XfFz", 255, 0},  {"0x", 0, 0},
      {"0xFFFFFFFF1", 4294967281.0, 0},           {"inf", inf, 0},    {"-infinity", -inf, 0},
      {"2.5e3x", 2500, 2500}, {"\t+7", 7, 7},      {".5", 0.5, 0.5},   {"abc", 0, 0},
      {"", 0, 0},            {"1e999", inf, inf}, {"-12", -12, -12},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ReadNumber(row.text, kScriptNumber), row.script) << row.text;
    EXPECT_EQ(ReadNumber(row.text, kArgumentNumber), row.argument) << row.text;
    EXPECT_EQ(ReadNumberText(row.text), row.script) << row.text;
    EXPECT_EQ(TextToNumber(row.text), row.argument) << row.text;
  }
  EXPECT_TRUE(std::isnan(ReadNumber("nan", kScriptNumber)));
  EXPECT_EQ(ReadNumber("nan", kArgumentNumber), 0);
  EXPECT_FALSE(std::signbit(ReadNumber("-0x5", kArgumentNumber))) << "plain 0, not -0";
  EXPECT_EQ(ReadNumber(nullptr, kScriptNumber), 0);
  // One digit reader for every hexadecimal text.
  EXPECT_EQ(HexDigit('7'), 7);
  EXPECT_EQ(HexDigit('b'), 11);
  EXPECT_EQ(HexDigit('F'), 15);
  EXPECT_EQ(HexDigit('g'), -1);
  EXPECT_EQ(HexDigit('x'), -1);
}

TEST(NumberTextFamily, LeadingWholeReadsBlanksSignAndDigitsAndSaturates) {
  struct Case {
    const char* text;
    Blanks blanks;
    int64_t value;
    int length;
  };
  const Case cases[] = {
      {"  -12abc", Blanks::WhiteSpace, -12, 5},
      {"+7", Blanks::WhiteSpace, 7, 2},
      {"\n3", Blanks::WhiteSpace, 3, 2},
      {"\n3", Blanks::SpacesAndTabs, 0, 0},  // a line feed is no blank of a one-line box
      {"\t 3", Blanks::SpacesAndTabs, 3, 3},
      {"-", Blanks::WhiteSpace, 0, 0},
      {"- 4", Blanks::WhiteSpace, 0, 0},
      {"x9", Blanks::WhiteSpace, 0, 0},
      {"9223372036854775807", Blanks::WhiteSpace, INT64_MAX, 19},
      {"9223372036854775808", Blanks::WhiteSpace, INT64_MAX, 19},
      {"-9223372036854775808", Blanks::WhiteSpace, INT64_MIN, 20},
      {"-99999999999999999999999", Blanks::WhiteSpace, INT64_MIN, 24},
  };
  for (const Case& c : cases) {
    int length = -1;
    EXPECT_EQ(LeadingWhole(c.text, c.blanks, &length), c.value) << '"' << c.text << '"';
    EXPECT_EQ(length, c.length) << '"' << c.text << '"';
  }
  EXPECT_EQ(LeadingWhole(nullptr), 0);
}

TEST(NumberTextFamily, DecimalLengthStopsWhereTheDecimalFormEnds) {
  struct Case {
    const char* text;
    int length;
  };
  const Case cases[] = {
      {"12.5kg", 4}, {" -.5", 4}, {"5.", 2}, {".", 0}, {"-.e5", 0}, {"1e5x", 3}, {"1e+x", 1},
      {"2E-07", 5},  {"0x1F", 1}, {"inf", 0}, {"nan", 0}, {"\r\n 8", 4}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalLength(c.text), c.length) << '"' << c.text << '"';
  EXPECT_EQ(DecimalLength("\n8", Blanks::SpacesAndTabs), 0);
  EXPECT_EQ(DecimalLength(nullptr), 0);
}

TEST(NumberTextFamily, RowSpeedsBelowTheLowestStandAtIt) {
  EXPECT_EQ(RowSpeed("7000"), 7000u);
  EXPECT_EQ(RowSpeed("499 rpm"), kLowestRowSpeed);
  EXPECT_EQ(RowSpeed("-8000"), kLowestRowSpeed);
  EXPECT_EQ(RowSpeed("RPM"), kLowestRowSpeed);
  EXPECT_EQ(RowSpeed(nullptr), kLowestRowSpeed);
  EXPECT_EQ(RowSpeed("99999999999"), UINT32_MAX);
}

}  // namespace
}  // namespace korvanel
