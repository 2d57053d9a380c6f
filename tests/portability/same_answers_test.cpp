// What must come out the same on every system the core is built for (Linux
// with glibc, Windows with MinGW-w64): extended precision, the C runtime's
// number formatting, and the number-writing and rounding that the program
// does itself where the C runtimes differ.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "rom/builtins.h"
#include "table/number_print.h"

namespace korvanel {
namespace {

// long double is the x87 80-bit format: a 64-bit significand and a 15-bit
// exponent, on Linux and with MinGW alike (Microsoft's compiler makes it a
// double, which these tests would catch).
TEST(ExtendedPrecision, IsTheEightyBitFormat) {
  EXPECT_EQ(std::numeric_limits<long double>::digits, 64);
  EXPECT_EQ(LDBL_MANT_DIG, 64);
  EXPECT_EQ(std::numeric_limits<long double>::max_exponent, 16384);
  EXPECT_GE(sizeof(long double), 10u);
  volatile long double one = 1;
  const long double lastBit = std::ldexp(1.0L, -63);
  EXPECT_NE(one + lastBit, one);             // 64 bits hold it
  EXPECT_EQ(one + lastBit / 2, one);         // a tie, rounded to the even 1
  EXPECT_EQ(std::ldexp(one, 16383) * 2, std::numeric_limits<long double>::infinity());
}

// The fuel codec's step: k * s * 0.5714285714285714, truncated. The constant
// lies just below 4/7, so 1750 gives 999 in extended precision and 1000 in
// double; the program relies on the first.
TEST(ExtendedPrecision, TruncatesTheCodecProductAsTheProgramNeeds) {
  volatile double k = 1750, s = 1.0;
  const double constant = 0.5714285714285714;
  const long double extended = static_cast<long double>(k) * s * constant;
  EXPECT_EQ(static_cast<int64_t>(extended), 999);
  EXPECT_EQ(static_cast<int64_t>(k * s * constant), 1000);
}

struct Printed {
  const char* format;
  double value;
  const char* text;
};

// The C runtime writes these alike on both systems (MinGW-w64's own printf,
// which the Windows build uses, rather than msvcrt.dll's).
TEST(Formatting, PrintfWritesTheSameDigits) {
  const Printed cases[] = {
      {"%g", 1e10, "1e+10"},                    // two exponent digits, not three
      {"%g", 1e-5, "1e-05"},
      {"%g", 0.0001, "0.0001"},
      {"%g", 123456789, "1.23457e+08"},
      {"%g", 237.99998, "238"},
      {"%.17g", 0.1, "0.10000000000000001"},
      {"%.17g", 237.99998, "237.99997999999999"},
      {"%.17g", 26.325000762939453, "26.325000762939453"},
      {"%.17g", static_cast<double>(0.74f), "0.74000000953674316"},
      {"%.17g", 4.9406564584124654e-324, "4.9406564584124654e-324"},
      {"%.17g", -0.0, "-0"},
      {"%2.2f", 0.74, "0.74"},
      {"%2.2f", 2.675, "2.67"},                 // 2.67499999... in binary
      {"%2.2f", 0.125, "0.12"},                 // an exact half, to even
      {"%2.2f", -0.001, "-0.00"},
      {"%2.2f", 1e20, "100000000000000000000.00"},
      {"%2.2f", static_cast<double>(FLT_MAX), "340282346638528859811704183484516925440.00"},
      {"%2.0f", 2.5, " 2"},                     // an exact half, to even
      {"%2.0f", 3.5, " 4"},
      {"%2.2f", std::numeric_limits<double>::infinity(), "inf"},
      {"%.17g", -std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const Printed& c : cases) {
    char text[96];
    std::snprintf(text, sizeof text, c.format, c.value);
    EXPECT_STREQ(text, c.text) << c.format;
    PrintNumber(text, sizeof text, c.format, c.value);
    EXPECT_STREQ(text, c.text) << c.format << " through PrintNumber";
  }
}

// Where the runtimes differ, a NaN with its sign bit set, the program writes
// what glibc writes.
TEST(Formatting, PrintNumberWritesTheSignOfANan) {
  const double quiet = std::numeric_limits<double>::quiet_NaN();
  const double negative = std::copysign(quiet, -1.0);
  const Printed cases[] = {
      {"%.17g", negative, "-nan"}, {"%2.2f", negative, "-nan"}, {"%6.2f", negative, "  -nan"},
      {"%-6.2f", negative, "-nan  "}, {"%+.2f", negative, "-nan"}, {"%2.2f", quiet, "nan"},
      {"%.17g", quiet, "nan"},     {"%6.2f", quiet, "   nan"},
  };
  for (const Printed& c : cases) {
    char text[32];
    const int length = PrintNumber(text, sizeof text, c.format, c.value);
    EXPECT_STREQ(text, c.text) << c.format;
    EXPECT_EQ(length, static_cast<int>(std::string(c.text).size())) << c.format;
  }
  char small[3];
  PrintNumber(small, sizeof small, "%.17g", negative);
  EXPECT_STREQ(small, "-n");  // cut to fit, as snprintf cuts
}

// "round" divides by ten to the n read exactly; the C libraries' pow misses
// it by a unit in the last place for some n (glibc's at 23, MinGW's at most
// negative n), which made 1 rounded to 23 decimals come out below 1.
TEST(Rounding, UsesExactPowersOfTenOnEverySystem) {
  struct Case {
    double x, n, expected;
  };
  const Case cases[] = {
      {1, 23, 1},         {1, 210, 1},         {1234.5678, -2, 1200}, {0.5, 1, 0.5},
      {2.25, 1, 2.3},     {1e-300, 300, 1e-300}, {7.5, -1, 10},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundDecimal(c.x, c.n), c.expected) << c.x << " " << c.n;
}

}  // namespace
}  // namespace korvanel
