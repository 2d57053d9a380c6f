// Statements: splitting a block into statements, recognising their forms and running them.
#include "script/statements.h"

#include "script/expressions.h"
#include "script/script_engine.h"

namespace korvanel {

// A block starts with a value of 0: a block or call that stores no value
// (no "return" and no expression statement ran) yields 0, not whatever its
// frame held from an earlier use.
double ScriptEngine::RunNestedBlock(int32_t firstToken, int32_t count, int32_t parent,
                                    int32_t& valueKind) {
  // Deeper than the frames or the nesting limit: the block does not run.
  if (depth >= kFrameCount || evaluationNesting + kBlockNestingCost > kEvaluationNesting) {
    ReportNestingStop(ClampToken(firstToken - 1), -1);
    return 0;
  }
  Frame& frame = frames[depth];
  frame.tokens = ClampToken(firstToken);
  frame.tokenCount = count;
  frame.parent = parent;
  frame.result = 0;
  evaluationNesting += kBlockNestingCost;
  const double value = ExecuteBlock(depth, valueKind);
  evaluationNesting -= kBlockNestingCost;
  return value;
}

// tokens from the frame's first up to its unmatched "}" (or its token bound)
// -> the frame's result. Statements end at ";" outside braces or at the "}"
// that closes their outermost brace. The two ";" of a "for (init; condition;
// step)" header stay inside the statement that holds the "for".
double ScriptEngine::ExecuteBlockPlain(int32_t frame, int32_t& valueKind) {
  ++depth;
  if (Spend()) {
    const int32_t first = frames[frame].tokens;
    const int32_t count = frames[frame].tokenCount;
    const int32_t end = tokens.EndIndex();
    const int32_t limit = count <= 0 ? first : (count >= end - first ? end : first + count);
    int32_t level = 0;
    int32_t start = first;
    double previous = 0;
    bool inForHeader = false;
    int32_t forParens = 0;
    int32_t forSemicolons = 0;
    bool done = false;
    int32_t t = first;
    for (; t < limit && !done; ++t) {
      switch (Kind(t)) {
        case TokenKind::LeftBrace: ++level; break;
        case TokenKind::RightBrace:
          if (--level < 0) {
            done = true;
          } else if (level == 0) {
            previous = ExecuteStatement(start, t - start + 1, previous, frame, valueKind);
            start = t + 1;
            inForHeader = false;
            done = OutOfWork();
          }
          break;
        case TokenKind::Semicolon:
          if (level != 0) break;
          if (inForHeader && forParens > 0 && forSemicolons < 2) {
            ++forSemicolons;
            break;
          }
          previous = ExecuteStatement(start, t - start + 1, previous, frame, valueKind);
          start = t + 1;
          inForHeader = false;
          done = previous == kReturnMarker || OutOfWork();
          break;
        case TokenKind::LeftParen:
          if (inForHeader) ++forParens;
          break;
        case TokenKind::RightParen:
          if (inForHeader && forParens > 0 && --forParens == 0) inForHeader = false;
          break;
        case TokenKind::Name:
          // Also after "if (...)" or "else", whose rest runs as a statement.
          if (!inForHeader && level == 0 && tokens.info[t].keyword == Keyword::For &&
              Kind(t + 1) == TokenKind::LeftParen) {
            inForHeader = true;
            forParens = 0;
            forSemicolons = 0;
          }
          break;
        default: break;
      }
    }
    ChargeTokens(t - first);
  }
  --depth;
  return frames[frame].result;
}

// The scan of ExecuteBlockPlain from `start`, with its state as every statement
// starts it (no brace open, no "for" header), up to its first event: the ";"
// or "}" that ends the statement, or the "}" that ends the block. Returns the
// event's slot, or the end of the tokens with kind None. It repeats the scan
// of ExecuteBlockPlain on purpose: the plain run is the reference that the
// differential tests hold this one against.
int32_t ScriptEngine::ScanStatement(int32_t start, StatementEnd& kind) const {
  const int32_t end = tokens.EndIndex();
  int32_t level = 0;
  bool inForHeader = false;
  int32_t forParens = 0;
  int32_t forSemicolons = 0;
  for (int32_t t = start; t < end; ++t) {
    switch (Kind(t)) {
      case TokenKind::LeftBrace: ++level; break;
      case TokenKind::RightBrace:
        if (--level < 0) {
          kind = StatementEnd::BlockEnd;
          return t;
        }
        if (level == 0) {
          kind = StatementEnd::Brace;
          return t;
        }
        break;
      case TokenKind::Semicolon:
        if (level != 0) break;
        if (inForHeader && forParens > 0 && forSemicolons < 2) {
          ++forSemicolons;
          break;
        }
        kind = StatementEnd::Semicolon;
        return t;
      case TokenKind::LeftParen:
        if (inForHeader) ++forParens;
        break;
      case TokenKind::RightParen:
        if (inForHeader && forParens > 0 && --forParens == 0) inForHeader = false;
        break;
      case TokenKind::Name:
        if (!inForHeader && level == 0 && tokens.info[t].keyword == Keyword::For &&
            Kind(t + 1) == TokenKind::LeftParen) {
          inForHeader = true;
          forParens = 0;
          forSemicolons = 0;
        }
        break;
      default: break;
    }
  }
  kind = StatementEnd::None;
  return end;
}

// Kept apart from ExecuteBlock, whose frame every level of nesting takes.
void ScriptEngine::CacheStatementEnd(int32_t start) {
  StatementEnd kind = StatementEnd::None;
  tokens.info[start].statementEnd = ScanStatement(start, kind) + 1;
  tokens.info[start].statementEndKind = kind;
}

// The block run with each statement's end taken from the cache beside its
// first token: the same statements run with the same token counts as in
// ExecuteBlockPlain, the block ends at the same slot and charges the same
// tokens.
double ScriptEngine::ExecuteBlock(int32_t frame, int32_t& valueKind) {
  if (plainRun) return ExecuteBlockPlain(frame, valueKind);
  ++depth;
  if (Spend()) {
    const int32_t first = frames[frame].tokens;
    const int32_t count = frames[frame].tokenCount;
    const int32_t end = tokens.EndIndex();
    const int32_t limit = count <= 0 ? first : (count >= end - first ? end : first + count);
    int32_t start = first;
    double previous = 0;
    int32_t t = first;
    while (start < limit) {
      if (tokens.info[start].statementEndKind == StatementEnd::Unknown) CacheStatementEnd(start);
      const int32_t at = tokens.info[start].statementEnd - 1;
      const StatementEnd kind = tokens.info[start].statementEndKind;
      if (at >= limit || kind == StatementEnd::None) {
        t = limit;
        break;
      }
      t = at + 1;
      if (kind == StatementEnd::BlockEnd) break;
      previous = ExecuteStatement(start, at - start + 1, previous, frame, valueKind);
      start = at + 1;
      if ((kind == StatementEnd::Semicolon && previous == kReturnMarker) || OutOfWork()) break;
      t = start;
    }
    ChargeTokens(t - first);
  }
  --depth;
  return frames[frame].result;
}

// A type keyword, then: "=" before any brace makes a declaration; a brace
// first makes none; with neither, a statement ending in ";" is one.
bool ScriptEngine::IsDeclaration(int32_t first, int32_t count) const {
  if (tokens.info[first].tokenClass != TokenClass::TypeKeyword) return false;
  for (int32_t t = first + 1; t < first + count; ++t) {
    const TokenClass c = tokens.info[t].tokenClass;
    if (c == TokenClass::Parenthesis) continue;
    if (c == TokenClass::Brace) return false;
    if (Kind(t) == TokenKind::Assign) return true;
  }
  return tokens.info[first + count - 1].tokenClass == TokenClass::Other;
}

// A type keyword, then a "(" right after a name-like token before any brace.
bool ScriptEngine::IsFunctionDefinition(int32_t first, int32_t count) const {
  if (tokens.info[first].tokenClass != TokenClass::TypeKeyword) return false;
  TokenClass before = TokenClass::TypeKeyword;
  for (int32_t t = first + 1; t < first + count; ++t) {
    const TokenClass c = tokens.info[t].tokenClass;
    if (c == TokenClass::Parenthesis)
      return Kind(t) == TokenKind::LeftParen && before == TokenClass::Other;
    if (c == TokenClass::Brace) return false;
    before = c;
  }
  return false;
}

// "while" "(" condition ")" body: the body statement is the tokens from the
// "(" on, so each pass evaluates the condition once more before the body.
double ScriptEngine::ExecuteWhile(int32_t first, int32_t count, double previous, int32_t frame,
                                  int32_t& valueKind) {
  int32_t stop = 0;
  double condition = Evaluate(first + 2, count - 2, frame, valueKind, stop);
  double bodyPrevious = previous;
  const int32_t brace = plainRun ? 0 : BracedBodyAfterPlainCondition(first, count);
  int32_t pass = 0;
  for (; pass < kPassLimit && IsTrue(condition) && Spend(); ++pass) {
    if (brace > 0 && FindTokenSymbol(first) < 0) {
      bodyPrevious = RunWhileBody(first, count, brace, frame, valueKind);
    } else {
      bodyPrevious = ExecuteStatement(first + 1, count - 1, bodyPrevious, frame, valueKind);
    }
    condition = Evaluate(first + 2, count - 2, frame, valueKind, stop);
  }
  if (pass == kPassLimit && IsTrue(condition) && !OutOfWork())
    ReportAt(first, true, "this 'while' stopped at its limit of %d passes with its condition still true: "
             "the rest of its work was not done", static_cast<int>(kPassLimit));
  return frames[frame].result;
}

// "while" "(" operand [operator operand] ")" "{": the slot of that "{", else 0.
// Such a condition nests nothing and changes nothing, so evaluating it once
// more as the group in front of the body can only read its operands.
int32_t ScriptEngine::BracedBodyAfterPlainCondition(int32_t first, int32_t count) const {
  if (count < 5 || Kind(first + 1) != TokenKind::LeftParen) return 0;
  const int32_t c = first + 2;
  if (Kind(c) < TokenKind::Hex) return 0;
  int32_t close = c + 1;
  if (Kind(close) != TokenKind::RightParen) {
    if (!IsInfixKind(Kind(close)) || Kind(c + 2) < TokenKind::Hex) return 0;
    close = c + 3;
    if (Kind(close) != TokenKind::RightParen) return 0;
  }
  if (Kind(close + 1) != TokenKind::LeftBrace || close + 1 >= first + count) return 0;
  return close + 1;
}

// The body statement of one pass, "(" condition ")" "{" ... as ExecuteStatement
// runs it when "while" names no function: one unit for the statement, then
// the evaluation that groups the condition (reading its operands, which can
// make the value kind string) and runs the block; its value is the block's.
double ScriptEngine::RunWhileBody(int32_t first, int32_t count, int32_t brace, int32_t frame,
                                  int32_t& valueKind) {
  valueKind = 0;
  if (!Spend()) return 0;
  if (OutOfWork() || evaluationNesting >= kEvaluationNesting) {
    if (!OutOfWork()) ReportNestingStop(brace, -1);
    frames[frame].result = 0;
    return 0;
  }
  ++evaluationNesting;
  ReadOperand(first + 2, valueKind);
  if (brace - first == 6) ReadOperand(first + 4, valueKind);
  const double value = RunNestedBlock(brace + 1, (count - 1) - (brace - (first + 1)), frame, valueKind);
  --evaluationNesting;
  frames[frame].result = value;
  return value;
}

// "for" "(" init ";" condition ";" step ")" body: init once, then while the
// condition holds (an empty condition always holds) the body as a statement
// of its own and the step, at most 4,096 passes. A header without its two
// ";" and its ")" does nothing, as a "for" always did before it had a meaning.
double ScriptEngine::ExecuteFor(int32_t first, int32_t count, double previous, int32_t frame,
                                int32_t& valueKind) {
  const int32_t end = first + count;
  if (count < 2 || Kind(first + 1) != TokenKind::LeftParen) return frames[frame].result;
  int32_t level = 1;
  int32_t semicolons[2] = {-1, -1};
  int32_t close = -1;
  for (int32_t t = first + 2; t < end && close < 0; ++t) {
    const TokenKind kind = Kind(t);
    if (kind == TokenKind::LeftParen) {
      ++level;
    } else if (kind == TokenKind::RightParen) {
      if (--level == 0) close = t;
    } else if (kind == TokenKind::Semicolon && level == 1) {
      if (semicolons[0] < 0) {
        semicolons[0] = t;
      } else if (semicolons[1] < 0) {
        semicolons[1] = t;
      }
    }
  }
  if (close < 0 || semicolons[1] < 0) return frames[frame].result;
  const int32_t condition = semicolons[0] + 1;
  const int32_t step = semicolons[1] + 1;
  const int32_t body = close + 1;
  int32_t stop = 0;
  valueKind = 0;
  Evaluate(first + 2, end - (first + 2), frame, valueKind, stop);
  double bodyPrevious = previous;
  // Every pass is work of its own: a body may be empty, and the header's
  // expressions alone cost time.
  int32_t pass = 0;
  for (; pass < kPassLimit && Spend(); ++pass) {
    if (condition != semicolons[1]) {
      valueKind = 0;
      if (!IsTrue(Evaluate(condition, end - condition, frame, valueKind, stop))) break;
    }
    if (body < end)
      bodyPrevious = ExecuteNestedStatement(body, end - body, bodyPrevious, frame, valueKind,
                                            kForBodyNestingCost);
    valueKind = 0;
    Evaluate(step, end - step, frame, valueKind, stop);
  }
  if (pass == kPassLimit && !OutOfWork() && ForConditionStillHolds(condition, semicolons[1], frame))
    ReportAt(first, true, "this 'for' stopped at its limit of %d passes with its condition still true: "
             "the rest of its work was not done", static_cast<int>(kPassLimit));
  return frames[frame].result;
}

// After a "for" ran all its passes: whether its condition (the tokens from
// `condition` to the ";" at `semicolon`) still holds. An empty condition always
// holds. One made of operands, operators and grouping parentheses only (no
// call, assignment, "++" or block, and too short to charge work) is evaluated
// once more, which changes nothing; of any other the answer is yes, as the
// loop cannot tell.
bool ScriptEngine::ForConditionStillHolds(int32_t condition, int32_t semicolon, int32_t frame) {
  if (condition == semicolon) return true;
  if (semicolon - condition >= 64) return true;
  for (int32_t t = condition; t < semicolon; ++t) {
    const TokenKind kind = Kind(t);
    const bool operand = kind >= TokenKind::Hex;
    const bool group = (kind == TokenKind::LeftParen && (t == condition || Kind(t - 1) < TokenKind::Hex)) ||
                       kind == TokenKind::RightParen;
    const bool logic = kind == TokenKind::AndAnd || kind == TokenKind::OrOr || kind == TokenKind::PassedOver;
    if (!operand && !group && !logic && !IsInfixKind(kind)) return true;
  }
  int32_t kind = 0;
  int32_t stop = 0;
  return IsTrue(Evaluate(condition, semicolon - condition, frame, kind, stop));
}

// The statement that "if", "else" or "for" runs inside its own. These nest
// like evaluations do (`if (a) if (b) ...`) and share their limit, so that no
// text can nest them deep enough to exhaust the machine stack; a statement
// nested deeper does not run and yields 0.
double ScriptEngine::ExecuteNestedStatement(int32_t first, int32_t count, double previous,
                                            int32_t frame, int32_t& valueKind, int32_t cost) {
  if (evaluationNesting + cost > kEvaluationNesting) return 0;
  evaluationNesting += cost;
  const double value = ExecuteStatement(first, count, previous, frame, valueKind);
  evaluationNesting -= cost;
  return value;
}

// one statement of `count` tokens -> its value; the previous statement's
// value is only looked at by "else". A value of exactly -9001 ends the block.
double ScriptEngine::ExecuteStatement(int32_t first, int32_t count, double previous, int32_t frame,
                                      int32_t& valueKind) {
  valueKind = 0;
  if (count <= 0 || !Spend()) return 0;
  int32_t stop = 0;
  switch (tokens.info[first].keyword) {
    case Keyword::Void:
    case Keyword::Num:
    case Keyword::String:
      if (IsDeclaration(first, count)) {
        if (DeclareSymbol(Text(first + 1), tokens.info[first].keyword == Keyword::String
                                               ? SymbolType::String
                                               : SymbolType::Number) < 0)
          ReportRefusedName(first + 1);
        // The initialiser assigns through the ordinary "=" of the expression.
        Evaluate(first + 1, count - 1, frame, valueKind, stop);
        return frames[frame].result;
      }
      if (IsFunctionDefinition(first, count)) {
        if (!DefineFunction(first + 1, first)) ReportRefusedName(first + 1);
        return static_cast<double>(SymbolType::Function);
      }
      return frames[frame].result;
    case Keyword::Return: {
      const double value = Evaluate(first + 1, count - 1, frame, valueKind, stop);
      frames[frame].result = value;
      return kReturnMarker;
    }
    case Keyword::If: {
      const double condition = Evaluate(first + 2, count - 2, frame, valueKind, stop);
      const int32_t rest = first + 2 + stop + 1;
      if (IsTrue(condition) && rest < first + count)
        ExecuteNestedStatement(rest, first + count - rest, condition, frame, valueKind);
      return condition;
    }
    case Keyword::Else:
      if (IsTrue(previous)) return 0;
      if (count > 1) ExecuteNestedStatement(first + 1, count - 1, 1, frame, valueKind);
      return 1;
    case Keyword::While: return ExecuteWhile(first, count, previous, frame, valueKind);
    case Keyword::For: return ExecuteFor(first, count, previous, frame, valueKind);
    default: {
      const double value = Evaluate(first, count, frame, valueKind, stop);
      frames[frame].result = value;
      return value;
    }
  }
}

}  // namespace korvanel
