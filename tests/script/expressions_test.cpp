// Tests of expression evaluation: right grouping without precedence, operands and operators.
#include <cmath>

#include "script/expressions.h"
#include "script_test_support.h"

namespace korvanel::testing {
namespace {

// x = 10, i = 5, a = 2, b = 3 before each expression; `check` names a
// variable whose value after the evaluation must be `after`.
struct ExpressionCase {
  // Pasted between "return " and "; }" in the body of t, so an empty expression becomes a bare
  // return, which gives 0.
  const char* expression;
  double value;
  // Null skips the second check. Otherwise it must be x, i or y, since only gx, gi and gy are
  // declared as getters.
  const char* check = nullptr;
  double after = 0;
};

// ScriptTest is a plain fixture, so the parameter comes in through WithParamInterface instead of
// TestWithParam.
class Expressions : public ScriptTest, public ::testing::WithParamInterface<ExpressionCase> {};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExpressionCase. It makes a failing case print its expression instead of raw bytes.
void PrintTo(const ExpressionCase& c, std::ostream* out) { *out << '"' << c.expression << '"'; }

TEST_P(Expressions, EvaluateAsTheLanguageGroupsThem) {
  const ExpressionCase& c = GetParam();
  // Running the script only declares the variables and functions. The expression is evaluated
  // later, when t is called, so its side effects start from the values set here.
  Run(std::string("num x = 10; num i = 5; num a = 2; num b = 3; num y;"
                  "num gx() { return x; } num gi() { return i; } num gy() { return y; }"
                  "num t() { return ") +
      c.expression + "; }");
  // Called once and kept: a second call would evaluate the expression again, and "i++" would leave
  // i at 7 instead of 6.
  const double v = Call("t");
  // NaN is unequal to itself, so a row such as "0/0" needs its own check.
  if (std::isnan(c.value)) {
    EXPECT_TRUE(std::isnan(v)) << c.expression;
  } else {
    EXPECT_EQ(v, c.value) << c.expression;
  }
  if (c.check != nullptr) {
    // The getter runs after t, so it sees what the expression left behind: "x" gives "gx".
    const std::string getter = std::string("g") + c.check;
    EXPECT_EQ(Call(getter.c_str()), c.after) << c.expression;
  }
}

// Operators group to the right with equal rank: "2*3+4" is 2*(3+4) = 14, "10-4-3" is 10-(4-3) = 9,
// and "x + 1 < 5" is 10+(1<5) = 11. "x += 4" gives 4 and stores nothing. The operands of % become
// 32-bit integers first: 0.5 turns into 0, a zero divisor gives 0, and 1e30 is clamped to
// 2147483647. Bit operators keep the low 32 bits instead, which is why 1e20 & 0xFFFFFFFF is
// 1661992960.
INSTANTIATE_TEST_SUITE_P(
    Table, Expressions,
    ::testing::Values(
        // Worked examples.
        ExpressionCase{"2*3+4", 14}, ExpressionCase{"10-4-3", 9}, ExpressionCase{"(2*3)+4", 10},
        ExpressionCase{"x + 1 < 5", 11}, ExpressionCase{"(x + 1) < 5", 0},
        ExpressionCase{"2 * -3", -6}, ExpressionCase{"y = x = 5", 5, "y", 5},
        ExpressionCase{"y = x = 5", 5, "x", 5}, ExpressionCase{"i++", 5, "i", 6},
        ExpressionCase{"++i", 6, "i", 6}, ExpressionCase{"i--", 5, "i", 4},
        ExpressionCase{"--i", 4, "i", 4}, ExpressionCase{"7 % 3 + 1", 3},
        ExpressionCase{"a && b", 1}, ExpressionCase{"0 && b", 0}, ExpressionCase{"1 || b", 1},
        ExpressionCase{"a != b", 3}, ExpressionCase{"x += 4", 4, "x", 10},
        ExpressionCase{"x *= 2", 20, "x", 10}, ExpressionCase{"x -= 2", 2, "x", 10},
        ExpressionCase{"0x10 + 1", 17}, ExpressionCase{"0xFFFFFFFF", -1},
        ExpressionCase{"0X10", 0}, ExpressionCase{"0x", 0}, ExpressionCase{"0x1g", 1},
        ExpressionCase{"0x123456789", 0x23456789}, ExpressionCase{"q(7)", 7},
        // Operands.
        ExpressionCase{"1e-5", -4},  // "1e" reads 1, then 1 - 5
        ExpressionCase{"3.5 * 2", 7}, ExpressionCase{"2.5e2", 250}, ExpressionCase{"7abc", 7},
        ExpressionCase{"1 2", 2}, ExpressionCase{"undeclared", 0},
        ExpressionCase{"zz = 4", 4}, ExpressionCase{"x<-1", 1},
        // "=-" is one token that no rule knows.
        ExpressionCase{"x=-1", 1, "x", 10}, ExpressionCase{"-(3)", -3},
        ExpressionCase{"~3", 3}, ExpressionCase{"!0", 0},
        // Operators.
        ExpressionCase{"10 / 4", 2.5}, ExpressionCase{"5 == 5", 1}, ExpressionCase{"4 >= 5", 0},
        ExpressionCase{"4 <= 5", 1}, ExpressionCase{"2 > 1", 1}, ExpressionCase{"6 & 3", 2},
        ExpressionCase{"6 | 3", 7}, ExpressionCase{"5 & -1", 5}, ExpressionCase{"2 ^ 10", 1024},
        ExpressionCase{"1e20 & 0xFFFFFFFF", 1661992960},
        ExpressionCase{"-7 % 3", -1}, ExpressionCase{"7.9 % 3", 1}, ExpressionCase{"7 % 0", 0},
        ExpressionCase{"7 % 0.5", 0}, ExpressionCase{"(0-2147483648) % (0-1)", 0},
        ExpressionCase{"1e30 % 7", 2147483647 % 7}, ExpressionCase{"0/0", NAN},
        ExpressionCase{"(0/0) && 1", 0}, ExpressionCase{"(0/0) || 0", 0},
        ExpressionCase{"0 || 0", 0}, ExpressionCase{"a && 0", 0},
        // Short circuits pass over what they do not evaluate.
        ExpressionCase{"0 && (x = 99)", 0, "x", 10}, ExpressionCase{"1 || (x = 7)", 1, "x", 10},
        ExpressionCase{"(0 && (x = 1, 2)) + 5", 5, "x", 10},
        ExpressionCase{"", 0}),
    [](const ::testing::TestParamInfo<ExpressionCase>& info) {
      // Expressions hold characters that test names may not, so the row's index is used. A row
      // added in the middle renumbers those after it.
      return "Case" + std::to_string(info.index);
    });

TEST(NumberConversions, TruncateWithoutUndefinedBehaviour) {
  // 4294967297 is 2^32 + 1, so only the 1 is left in the low 32 bits. ClampToInt32 stops at the
  // nearest limit instead of wrapping.
  EXPECT_EQ(LowBits32(4294967297.0), 1);
  EXPECT_EQ(LowBits32(-1.5), -1);
  // Casting an infinity or NaN straight to an integer is undefined in C++, so the result 0 has to
  // be chosen explicitly.
  EXPECT_EQ(LowBits32(INFINITY), 0);
  EXPECT_EQ(LowBits32(NAN), 0);
  EXPECT_EQ(ClampToInt32(1e300), INT32_MAX);
  EXPECT_EQ(ClampToInt32(-1e300), INT32_MIN);
  EXPECT_EQ(ClampToInt32(-2.9), -2);
  EXPECT_EQ(ClampToInt32(NAN), 0);
}

TEST(NumberConversions, ReadAndWriteTextsLikeTheStandardConversions) {
  // Reading stops at the first character that cannot belong to the number, so "+2.5x" gives 2.5
  // and a text that opens with a quote gives 0. Overflow gives infinity, underflow 0.
  struct Row {
    const char* text;
    double value;
  } rows[] = {{"1.23457e+06", 1234570}, {"  -5", -5}, {"+2.5x", 2.5}, {"\"Hi\"", 0},
              {"", 0},                 {"0x10", 16}, {"1e999", INFINITY}, {"1e-999", 0},
              {"abc", 0}};
  for (const Row& row : rows) EXPECT_EQ(ReadNumberText(row.text), row.value) << row.text;
  // Six significant digits are kept: 1234567 is written as 1.23457e+06, which reads back as
  // 1234570. The exponent form starts at 1e6, while 100000 stays plain.
  struct Out {
    double value;
    const char* text;
  } outs[] = {{1234567, "1.23457e+06"}, {0.5, "0.5"}, {-3, "-3"}, {1e-5, "1e-05"},
              {100000, "100000"},       {1e6, "1e+06"}, {0, "0"}};
  char buffer[32];
  for (const Out& out : outs) {
    FormatNumber(out.value, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, out.text);
  }
  EXPECT_EQ(FormatNumber(1234567, buffer, 4), 0);  // does not fit: empty, never cut mid-number
  // The buffer still held "0" from the last row, so this shows that a failed call clears it.
  EXPECT_STREQ(buffer, "");
}

}  // namespace
}  // namespace korvanel::testing
