// Expressions: the number conversions and arithmetic that the evaluator shares with calls.
#pragma once

#include <cstdint>

#include "script/limits.h"
#include "script/number_text.h"
#include "script/tokenizer.h"

namespace korvanel {

// A string value's number: 2^32 plus the slot of its literal token, or 2^32
// plus 2^20 plus the symbol whose bound parameter text it is. It is stable for
// the whole run, never a memory address, and no small number is ever taken
// for a string.
constexpr double kLiteralHandleBase = 4294967296.0;
constexpr double kBoundTextHandleBase = 4294967296.0 + 1048576.0;

// The value of a "0x" token: hexadecimal digits after "0x" up to the first
// other character, low 32 bits as a signed integer; no digits give 0.
double ReadHexToken(const char* token);
// The decimal number at the start of a token (digits, fraction, exponent);
// the rest of the token is ignored.
double ReadDecimalToken(const char* token);
// Argument texts read back as numbers by ReadNumberText (script/number_text.h).
// "%g" in the C locale (six significant digits); writes at most capacity - 1
// characters and a terminator, returns the length.
int32_t FormatNumber(double value, char* out, int32_t capacity);

// Whether a token kind is one of the infix operators ("==" .. "%").
bool IsInfixKind(TokenKind kind);

// Truth as statements and "&&"/"||" test it: not 0 and a number.
inline bool IsTrue(double v) { return v == v && v != 0; }

// Truncation toward zero for the integer operators, never undefined: the low
// 32 bits of the truncated value ("&", "|"; NaN and infinities give 0), and
// the value clamped into the 32-bit range ("%"; NaN gives 0).
int32_t LowBits32(double v);
int32_t ClampToInt32(double v);

}  // namespace korvanel
