// Expressions: the evaluator (right grouping, no precedence) and its number conversions.
#include "script/expressions.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "script/number_text.h"
#include "script/script_engine.h"
#include "script/statements.h"

namespace korvanel {
namespace {

constexpr int32_t kStringKind = static_cast<int32_t>(SymbolType::String);

double Combine(TokenKind op, double c, double h) {
  switch (op) {
    case TokenKind::Equal: return c == h ? 1 : 0;
    case TokenKind::Greater: return c > h ? 1 : 0;
    case TokenKind::GreaterEqual: return c >= h ? 1 : 0;
    case TokenKind::Less: return c < h ? 1 : 0;
    case TokenKind::LessEqual: return c <= h ? 1 : 0;
    case TokenKind::BitAnd: return LowBits32(c) & LowBits32(h);
    case TokenKind::BitOr: return LowBits32(c) | LowBits32(h);
    case TokenKind::Times: return c * h;
    case TokenKind::Divide: return c / h;
    case TokenKind::Plus: return c + h;
    case TokenKind::Minus: return c - h;
    case TokenKind::Power: return std::pow(c, h);
    case TokenKind::Remainder: {
      // A remainder by 0 has no value of its own; it yields 0, as does the one
      // overflowing case, the most negative integer by -1 (whose remainder is 0).
      const int32_t a = ClampToInt32(c);
      const int32_t b = ClampToInt32(h);
      if (b == 0 || b == -1) return 0;
      return a % b;
    }
    default: return h;
  }
}

bool IsInfix(TokenKind kind) { return kind >= TokenKind::Equal && kind <= TokenKind::Remainder; }

bool IsTerminator(TokenKind kind) {
  return kind == TokenKind::RightBrace || kind == TokenKind::Semicolon || kind == TokenKind::Comma ||
         kind == TokenKind::RightParen;
}

}  // namespace

bool IsInfixKind(TokenKind kind) { return IsInfix(kind); }

double ReadHexToken(const char* token) {
  return static_cast<int32_t>(ReadHexDigits(token + 2));
}

double ReadDecimalToken(const char* token) { return ReadUnsignedDecimal(token); }

int32_t FormatNumber(double value, char* out, int32_t capacity) {
  if (capacity <= 0) return 0;
  const std::to_chars_result r =
      std::to_chars(out, out + capacity - 1, value, std::chars_format::general, 6);
  const int32_t length = r.ec == std::errc() ? static_cast<int32_t>(r.ptr - out) : 0;
  out[length] = 0;
  return length;
}

int32_t LowBits32(double v) {
  if (!std::isfinite(v)) return 0;
  double m = std::fmod(std::trunc(v), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(m));
}

int32_t ClampToInt32(double v) {
  if (v != v) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// operand -> its value: a "0x" number, a string literal (the value kind
// becomes string), a decimal number, or a name's value (0 when undeclared).
inline double ScriptEngine::EvaluateOperand(int32_t token, int32_t& valueKind) {
  TokenInfo& info = tokens.info[token];
  switch (info.kind) {
    case TokenKind::Hex:
    case TokenKind::Decimal:
      if (!info.numberReady || plainRun) {
        info.number = info.kind == TokenKind::Hex ? ReadHexToken(Text(token))
                                                  : ReadDecimalToken(Text(token));
        info.numberReady = true;
      }
      return info.number;
    case TokenKind::String:
      valueKind = kStringKind;
      return kLiteralHandleBase + token;
    default:
      return ReadVariable(token, valueKind);
  }
}

double ScriptEngine::ReadOperand(int32_t token, int32_t& valueKind) {
  return EvaluateOperand(token, valueKind);
}

// The right-hand side of "&&" or "||" that is not evaluated: passes over
// tokens, matching the parentheses and braces opened after the operator, up
// to the first terminator outside them. Returns that terminator's slot.
int32_t ScriptEngine::SkipOperand(int32_t first) const {
  const int32_t end = tokens.EndIndex();
  int32_t level = 0;
  for (int32_t pos = 0; pos < kEvaluationSteps; ++pos) {
    const int32_t t = first + pos;
    if (t >= end) return end;
    switch (Kind(t)) {
      case TokenKind::LeftParen:
      case TokenKind::LeftBrace: ++level; break;
      case TokenKind::RightParen:
      case TokenKind::RightBrace:
        if (level == 0) return t;
        --level;
        break;
      case TokenKind::Semicolon:
      case TokenKind::Comma:
        if (level == 0) return t;
        break;
      default: break;
    }
  }
  return ClampToken(first + kEvaluationSteps);
}

double ScriptEngine::IncrementSymbol(int32_t symbol, double delta) {
  return symbols[symbol].value += delta;
}

// name "=" (operand | operand operator operand) terminator.
bool ScriptEngine::IsPlainAssignment(int32_t first) const {
  const int32_t right = first + 2;
  if (Kind(right) < TokenKind::Hex) return false;
  const TokenKind afterRight = Kind(right + 1);
  if (IsTerminator(afterRight)) return true;
  return IsInfix(afterRight) && Kind(right + 2) >= TokenKind::Hex && IsTerminator(Kind(right + 3));
}

// A plain assignment as the loop of Evaluate runs it: the name is read (which
// may make the value kind string), then the right-hand side is evaluated and
// assigned. Kept out of Evaluate so that its frame on the machine stack, which
// every level of nesting takes, stays small.
double ScriptEngine::EvaluatePlainAssignment(int32_t first, int32_t& valueKind, int32_t& stop) {
  const int32_t right = first + 2;
  const TokenKind afterRight = Kind(right + 1);
  EvaluateOperand(first, valueKind);
  double v = EvaluateOperand(right, valueKind);
  if (!IsTerminator(afterRight)) v = Combine(afterRight, v, EvaluateOperand(right + 2, valueKind));
  if (!AssignVariable(first, v, valueKind) && Kind(first) == TokenKind::Name)
    ReportAt(first, true, "'%s' is assigned but not declared: the value is lost", Text(first));
  stop = IsTerminator(afterRight) ? 3 : 5;
  return v;
}

// tokens up to the first terminator of this level -> one value, and `stop`,
// the position (from `first`) of the token where the evaluation stopped.
// The left operand of an infix operator is everything accumulated so far, its
// right operand a recursive evaluation of everything after it.
double ScriptEngine::Evaluate(int32_t first, int32_t count, int32_t frame, int32_t& valueKind,
                              int32_t& stop) {
  stop = 0;
  if (OutOfWork()) return 0;
  first = ClampToken(first);
  // The most common evaluations, a lone operand and "operand operator
  // operand" before a terminator, nest nothing, so the nesting limit never
  // refuses them; they get the value the loop below would compute, without
  // its loop and recursion.
  bool nestsNothing = false;
  if (Kind(first) >= TokenKind::Hex) {
    const TokenKind second = Kind(first + 1);
    if (IsTerminator(second)) {
      if (!plainRun) {
        stop = 1;
        return EvaluateOperand(first, valueKind);
      }
      nestsNothing = true;
    } else if (IsInfix(second) && Kind(first + 2) >= TokenKind::Hex &&
               IsTerminator(Kind(first + 3))) {
      if (!plainRun) {
        const double c = EvaluateOperand(first, valueKind);
        const double h = EvaluateOperand(first + 2, valueKind);
        stop = 3;
        return Combine(second, c, h);
      }
      nestsNothing = true;
    } else if (second == TokenKind::Assign && !plainRun &&
               evaluationNesting < kEvaluationNesting && IsPlainAssignment(first)) {
      return EvaluatePlainAssignment(first, valueKind, stop);
    }
  }
  if (!nestsNothing && evaluationNesting >= kEvaluationNesting) {
    ReportNestingStop(first, -1);
    return 0;
  }
  ++evaluationNesting;
  const int32_t end = tokens.EndIndex();
  double acc = 0;
  int32_t pos = 0;
  while (pos < kEvaluationSteps) {
    const int32_t t = first + pos;
    if (t >= end) {
      pos = end - first;
      break;
    }
    const TokenKind kind = Kind(t);
    if (kind == TokenKind::LeftBrace) {
      // A nested block: its value is the evaluation's, and the evaluation ends at its "{".
      acc = RunNestedBlock(t + 1, count - pos, frame, valueKind);
      break;
    }
    if (IsTerminator(kind)) break;
    int32_t sub = 0;
    switch (kind) {
      case TokenKind::LeftParen:
        if (FindTokenSymbol(t - 1) >= 0) {
          int32_t close = t;
          acc = CallExpression(t, count - pos, frame, close);
          pos = close - first + (Kind(close) == TokenKind::RightParen ? 1 : 0);
        } else {
          if (Kind(t - 1) == TokenKind::Name && tokens.info[t - 1].keyword == Keyword::None)
            ReportAt(t - 1, true, "'%s' is not declared here: its parentheses only group, nothing is called",
                     Text(t - 1));
          acc = Evaluate(t + 1, count - pos - 1, frame, valueKind, sub);
          const int32_t stopped = ClampToken(t + 1 + sub);
          pos = stopped - first + (stopped < end ? 1 : 0);
        }
        break;
      case TokenKind::Assign: {
        const double v = Evaluate(t + 1, count - pos - 1, frame, valueKind, sub);
        acc = v;
        if (!AssignVariable(t - 1, v, valueKind) && Kind(t - 1) == TokenKind::Name)
          ReportAt(t - 1, true, "'%s' is assigned but not declared: the value is lost", Text(t - 1));
        pos = ClampToken(t + 1 + sub) - first;
        break;
      }
      case TokenKind::AndAnd:
      case TokenKind::OrOr: {
        const bool decided = (kind == TokenKind::AndAnd) != IsTrue(acc);
        if (decided) {
          acc = kind == TokenKind::AndAnd ? 0 : 1;
          pos = SkipOperand(t + 1) - first;
        } else {
          acc = IsTrue(Evaluate(t + 1, count - pos - 1, frame, valueKind, sub)) ? 1 : 0;
          pos = ClampToken(t + 1 + sub) - first;
        }
        break;
      }
      case TokenKind::PlusPlus:
      case TokenKind::MinusMinus: {
        const double delta = kind == TokenKind::PlusPlus ? 1 : -1;
        const int32_t after = FindTokenSymbol(t + 1);
        if (after >= 0) {
          acc = IncrementSymbol(after, delta);
          pos += 2;
        } else {
          const int32_t before = FindTokenSymbol(t - 1);
          if (before >= 0) {
            acc = symbols[before].value;
            IncrementSymbol(before, delta);
          }
          pos += 1;
        }
        break;
      }
      case TokenKind::PassedOver: pos += 1; break;
      default:
        if (IsInfix(kind)) {
          const double h = Evaluate(t + 1, count - pos - 1, frame, valueKind, sub);
          acc = Combine(kind, acc, h);
          pos = ClampToken(t + 1 + sub) - first;
        } else {
          acc = EvaluateOperand(t, valueKind);
          pos += 1;
        }
        break;
    }
  }
  stop = pos;
  --evaluationNesting;
  ChargeTokens(pos);
  return acc;
}

}  // namespace korvanel
