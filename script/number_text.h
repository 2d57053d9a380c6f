// How the program reads numbers from texts (the engine hands numbers to its
// built-ins as texts) and turns one number type into another: one family of
// text readers, in which each caller states its rule (ReadNumber with a
// NumberRule: what "0x" means, whether "inf" and "nan" are numbers), one
// reader of hexadecimal digits, and truncation toward zero, without undefined
// behaviour for numbers no type can hold.
#pragma once

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace korvanel {

// Which characters may stand before a number in a text.
enum class Blanks {
  WhiteSpace,     // space, tab, line feed, vertical tab, form feed, carriage return
  SpacesAndTabs,  // what a one-line box of the toolbar lets a user type before it
};

inline bool IsBlankOf(char c, Blanks blanks) {
  if (c == ' ' || c == '\t') return true;
  return blanks == Blanks::WhiteSpace && c >= '\n' && c <= '\r';
}

inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the decimal number at the start of `text`, blanks included:
// [blanks] [sign] digits [. digits] [e [sign] digits], with at least one digit
// before the exponent; an exponent without digits is not part of it. 0 when
// there is none. Hexadecimal, "inf" and "nan" are no decimal numbers ("0x10"
// is the number 0 followed by "x10").
inline int DecimalLength(const char* text, Blanks blanks = Blanks::WhiteSpace) {
  if (!text) return 0;
  int i = 0;
  while (IsBlankOf(text[i], blanks)) ++i;
  if (text[i] == '+' || text[i] == '-') ++i;
  int digits = 0;
  while (IsDecimalDigit(text[i])) ++i, ++digits;
  if (text[i] == '.') {
    ++i;
    while (IsDecimalDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (text[i] == 'e' || text[i] == 'E') {
    int j = i + 1;
    if (text[j] == '+' || text[j] == '-') ++j;
    if (IsDecimalDigit(text[j])) {
      while (IsDecimalDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

// The whole number at the start of `text`: [blanks] [sign] digits, reading
// stops at the first other character; 0 when there are no digits. Digits beyond
// the range of 64 bits saturate at its ends. `length`, when given, receives the
// length read, blanks included (0 when there is no number).
inline int64_t LeadingWhole(const char* text, Blanks blanks = Blanks::WhiteSpace,
                            int* length = nullptr) {
  if (length) *length = 0;
  if (!text) return 0;
  int i = 0;
  while (IsBlankOf(text[i], blanks)) ++i;
  bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  if (!IsDecimalDigit(text[i])) return 0;
  // Gathered as a negative number, whose range reaches one further.
  int64_t value = 0;
  bool saturated = false;
  for (; IsDecimalDigit(text[i]); ++i) {
    int digit = text[i] - '0';
    if (value < (INT64_MIN + digit) / 10) saturated = true;
    if (!saturated) value = value * 10 - digit;
  }
  if (length) *length = i;
  if (saturated) return negative ? INT64_MIN : INT64_MAX;
  if (negative) return value;
  return value == INT64_MIN ? INT64_MAX : -value;
}

// The value of a hexadecimal digit (0-9, a-f, A-F); -1 for any other character.
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The hexadecimal digits from `text` on, up to the first other character,
// keeping the low 32 bits.
inline uint32_t ReadHexDigits(const char* text) {
  uint32_t bits = 0;
  for (int d; (d = HexDigit(*text)) >= 0; ++text) bits = (bits << 4) | static_cast<uint32_t>(d);
  return bits;
}

// The longest decimal number (digits, fraction, exponent; "inf" and "nan"
// too) at the start of `text`, in the C locale; 0 when there is none. A
// magnitude too large for a double reads as infinity, a too small one as 0.
inline double ReadUnsignedDecimal(const char* text) {
  const char* end = text + std::strlen(text);
  double value = 0;
  const std::from_chars_result r = std::from_chars(text, end, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    for (const char* p = text; p < r.ptr; ++p)
      if ((*p == 'e' || *p == 'E') && p[1] == '-') return 0;
    return HUGE_VAL;
  }
  return r.ec == std::errc() ? value : 0;
}

// What "0x" before the digits means to a reader of numbers: each caller says.
enum class HexPrefix {
  Read,    // hexadecimal digits follow, the low 32 bits kept: "0x1F" is 31, "-0x10" is -16
  AsZero,  // the number ends at the x, as `atof` reads in its decimal form: "0x1F" is 0
};

// How a caller wants numbers read from text.
struct NumberRule {
  HexPrefix hex;
  // Whether "inf", "infinity" and "nan" are numbers: a script's numbers
  // travel as texts and come back as such when they are infinite or NaN.
  bool spelledOut;
};

// Numbers in the scripts' own terms: literals, and number parameters bound
// from the argument texts a call formats. "0x" reads hexadecimal, and
// whatever a number formats as ("inf", "nan") reads back as it.
constexpr NumberRule kScriptNumber{HexPrefix::Read, true};
// A built-in's number argument, as `atof` reads it in its decimal form (see
// DecimalLength): "0x..." reads as 0 (so does "-0x...": plain 0), and "inf"
// and "nan" are no numbers. A script's hexadecimal literals have become
// numbers before they arrive.
constexpr NumberRule kArgumentNumber{HexPrefix::AsZero, false};

// The number at the start of `text` by `rule`: [white space] [sign], then
// "0x" and hexadecimal digits, or a decimal number; text without one reads as 0.
inline double ReadNumber(const char* text, NumberRule rule) {
  if (!text) return 0.0;
  const char* p = text;
  while (IsBlankOf(*p, Blanks::WhiteSpace)) ++p;
  double sign = 1;
  if (*p == '+' || *p == '-') sign = (*p++ == '-') ? -1 : 1;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    return rule.hex == HexPrefix::Read ? sign * ReadHexDigits(p + 2) : 0.0;
  if (rule.spelledOut) return sign * ReadUnsignedDecimal(p);
  // The decimal form only: strtod would read "inf" and "nan" too.
  if (DecimalLength(text) == 0) return 0.0;
  return std::strtod(text, nullptr);
}

// A built-in's number argument: ReadNumber by kArgumentNumber.
inline double TextToNumber(const char* text) { return ReadNumber(text, kArgumentNumber); }

// A number as the scripts write it: ReadNumber by kScriptNumber.
inline double ReadNumberText(const char* text) { return ReadNumber(text, kScriptNumber); }

// A whole number as `atoi`/`atol` read it (white space, sign and digits, the
// rest ignored). Digits beyond the range of a 32-bit integer saturate.
inline int32_t TextToWhole(const char* text) {
  int64_t value = LeadingWhole(text);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Truncates toward zero to a signed 32-bit integer. NaN gives 0; numbers beyond
// the range saturate at its ends (a script answering 1e12 for an address gets
// an address outside the byte area, not undefined behaviour).
inline int32_t TruncateToInt32(long double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0L) return INT32_MAX;
  if (value <= -2147483648.0L) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Rounds to single precision the way the hardware does, with numbers beyond
// the float range becoming infinities (the plain conversion is undefined there).
inline float ToSingle(long double value) {
  // The largest magnitude that still rounds to FLT_MAX: FLT_MAX plus half an ulp.
  constexpr long double kOverflow = static_cast<long double>(FLT_MAX) + 0x1p103L;
  if (value >= kOverflow) return std::numeric_limits<float>::infinity();
  if (value <= -kOverflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// The low `bits` bits of the integer part of `value` (two's complement, as a
// store of that many bits keeps them): -1 gives all ones, 300 gives 44 for 8 bits.
// fmod is exact for every double, so even 1e20 keeps its true low bits; NaN and
// infinities have no integer part and give 0.
inline uint32_t LowBitsOfIntegerPart(double value, int bits) {
  if (!std::isfinite(value)) return 0;
  double modulus = std::ldexp(1.0, bits);
  double rest = std::fmod(std::trunc(value), modulus);
  if (rest < 0) rest += modulus;
  return static_cast<uint32_t>(rest);
}

}  // namespace korvanel
