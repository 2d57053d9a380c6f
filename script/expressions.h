// Expressions: the number conversions and arithmetic that the evaluator shares with calls.
#pragma once

#include <cstdint>

#include "script/tokenizer.h"

namespace korvanel {

// An evaluation looks at most this many tokens from its first one.
constexpr int32_t kEvaluationSteps = 4096;
// Evaluations nested inside one another (right-hand sides, groups, arguments,
// blocks and the calls they make, and the statements that "if", "else" and
// "for" run inside their own) are refused past this depth: the refused
// evaluation yields 0 and stops where it began, the refused statement does not
// run. It keeps deep operator chains, nested statements and recursion from
// exhausting the machine stack: the deepest nesting it allows needs about
// 350 KB of stack in a release build and 700 KB with the sanitizers, so it
// fits the 1 MB a program's main thread gets on Windows with room for the host.
constexpr int32_t kEvaluationNesting = 2400;
// A nested block, the body of a "for" and a script function's call take more
// machine stack than one evaluation (about two, two and six times as much),
// so they count as that many levels of the same limit; one that would pass it
// does not run and yields 0.
constexpr int32_t kBlockNestingCost = 1;  // on top of the evaluation that opens it
constexpr int32_t kForBodyNestingCost = 2;
constexpr int32_t kCallNestingCost = 4;  // on top of the evaluation that makes it
// A host call made while scripts run (a built-in calling back into them) adds
// the built-in's own frames: two levels more.
constexpr int32_t kCallBackNestingCost = 2;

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
// A text argument read as a number the way the standard conversion reads
// text: leading blanks, a sign, then a decimal number; text that is no number
// reads as 0. Independent of the process locale.
double ReadNumberText(const char* text);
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
