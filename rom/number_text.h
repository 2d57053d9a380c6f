// How the ROM built-ins, codecs and controls read numbers from texts and turn
// one number type into another: the standard text readings and truncation
// toward zero, without undefined behaviour for numbers no type can hold.
#pragma once

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace korvanel {

// A number as `atof` reads it in its decimal form: white space, a sign, digits
// with an optional point and exponent; text without digits reads as 0. The
// hexadecimal, "inf" and "nan" forms that strtod also knows are not numbers
// here (a script's hexadecimal literals have become numbers before they arrive).
inline double TextToNumber(const char* text) {
  if (!text) return 0.0;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  if (*p == '+' || *p == '-') ++p;
  bool digitFirst = *p >= '0' && *p <= '9';
  bool pointFirst = *p == '.' && p[1] >= '0' && p[1] <= '9';
  if (!digitFirst && !pointFirst) return 0.0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0.0;  // the decimal reading stops at the x
  return std::strtod(text, nullptr);
}

// A whole number as `atoi`/`atol` read it (sign and digits, the rest ignored).
// Digits beyond the range of a 32-bit integer saturate instead of overflowing.
inline int32_t TextToWhole(const char* text) {
  if (!text) return 0;
  errno = 0;
  long long value = std::strtoll(text, nullptr, 10);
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
