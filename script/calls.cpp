// Calls: script calls with their argument block, host calls by name, parameter binding.
#include "script/calls.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/desktop.h"

#include "script/expressions.h"
#include "script/script_engine.h"

namespace korvanel {
namespace {

constexpr int32_t kStringKind = static_cast<int32_t>(SymbolType::String);

void CopyCut(char* out, const char* text, int32_t capacity) {
  int32_t n = 0;
  while (n < capacity && text[n] != 0) {
    out[n] = text[n];
    ++n;
  }
  out[n] = 0;
}

}  // namespace

bool ArgumentBlock::AddNumber(double value) {
  if (count >= kArgumentSlots) return false;
  numbers[count] = value;
  textPending[count] = true;
  isText[count] = false;
  firstToken[count] = 0;
  ++count;
  return true;
}

bool ArgumentBlock::AddText(const char* text) {
  if (count >= kArgumentSlots) return false;
  CopyCut(SlotText(count), text, kArgumentLength);
  textPending[count] = false;
  isText[count] = true;
  firstToken[count] = 0;
  ++count;
  return true;
}

void ArgumentBlock::MakeText(int32_t slot) const {
  FormatNumber(numbers[slot], SlotText(slot), kArgumentLength + 1);
  textPending[slot] = false;
}

// "%g" keeps six significant digits, so a whole number below a million
// (negative zero too, as "-0") reads back from its text unchanged.
double ArgumentBlock::NumberValue(int32_t slot) const {
  if (slot >= count) return 0;
  if (textPending[slot]) {
    const double v = numbers[slot];
    if (v > -1e6 && v < 1e6 && v == std::trunc(v)) return v;
  }
  return ReadNumberText(Text(slot));
}

// From the "(" to its matching ")" (or the end of the tokens).
int32_t ScriptEngine::SkipGroup(int32_t open) {
  const int32_t end = tokens.EndIndex();
  int32_t level = 0;
  int32_t t = open;
  for (; t < end; ++t) {
    if (Kind(t) == TokenKind::LeftParen) ++level;
    if (Kind(t) == TokenKind::RightParen && --level == 0) break;
  }
  return t;
}

// The argument's text: a string value as the text it refers to, anything
// else with "%g". A string variable holding a plain number (a number was
// assigned to it) is written as that number.
void ScriptEngine::WriteArgument(ArgumentBlock& block, double value, int32_t valueKind) {
  const char* text = valueKind == kStringKind ? StringText(value) : nullptr;
  if (text != nullptr) {
    block.AddText(text);
  } else if (block.AddNumber(value) && plainRun) {
    block.Text(block.count - 1);  // the text at once, as every argument once had
  }
}

// name "(" arguments ")" -> the value of calling every symbol of the name.
// Arguments are separated by "," and each is evaluated with a value kind of
// its own. `close` is the slot where the list ended: its ")" normally; a ";"
// or "}" met in the list ends it there. An argument that is a braced block
// stops at its "{"; the list then goes on after the block's "}".
double ScriptEngine::CallExpression(int32_t leftParen, int32_t count, int32_t frame,
                                    int32_t& close) {
  const int32_t firstSymbol = FindTokenSymbol(leftParen - 1);
  if (callNesting >= kCallNesting || OutOfWork()) {
    if (!OutOfWork()) ReportNestingStop(leftParen - 1, firstSymbol);
    close = SkipGroup(leftParen);
    ChargeTokens(close - leftParen);
    frames[frame].result = 0;
    return 0;
  }
  ArgumentBlock& block = argumentBlocks[callNesting++];
  block.count = 0;
  const int32_t end = tokens.EndIndex();
  int32_t p = leftParen + 1;
  while (p < end) {
    const TokenKind kind = Kind(p);
    if (kind == TokenKind::RightParen || kind == TokenKind::Semicolon ||
        kind == TokenKind::RightBrace)
      break;
    if (kind == TokenKind::Comma || kind == TokenKind::LeftParen) {
      ++p;
      continue;
    }
    int32_t argumentKind = 0;
    int32_t stop = 0;
    const double value = Evaluate(p, count - (p - leftParen), frame, argumentKind, stop);
    const int32_t before = block.count;
    WriteArgument(block, value, argumentKind);
    if (block.count > before) block.firstToken[before] = p;
    if (stop > 0) {
      p = ClampToken(p + stop);
    } else if (kind == TokenKind::LeftBrace) {
      int32_t level = 0;
      for (; p < end; ++p) {
        if (Kind(p) == TokenKind::LeftBrace) ++level;
        if (Kind(p) == TokenKind::RightBrace && --level == 0) break;
      }
      p = ClampToken(p + 1);
    } else {
      break;  // the evaluation was refused: end the list here
    }
  }
  close = ClampToken(p);
  const int32_t outerSite = callSite;
  callSite = leftParen - 1;
  const double result = CallSymbols(firstSymbol, &block);
  callSite = outerSite;
  --callNesting;
  frames[frame].result = result;
  return result;
}

// Outside an action every host call from outside the scripts starts a
// budget of its own; inside one they all share the action's.
double ScriptEngine::CallFunction(const char* name, ArgumentBlock* arguments) {
  if (name == nullptr) return 0;
  if (depth == 0) {
    if (actionNesting == 0) {
      workLeft = StartingBudget();
    } else if (OutOfWork()) {
      // The action's budget is used up: the rest of its calls yield 0, and
      // each is a call that did not run.
      NoteStop(FindHostSymbol(name));
      return 0;
    }
  }
  const int32_t first = FindHostSymbol(name);
  if (first < 0) return 0;
  const int32_t outerSite = callSite;
  callSite = 0;
  double result = 0;
  if (depth == 0) {
    hostFunction = first;
    result = CallSymbols(first, arguments);
  } else if (evaluationNesting + kCallBackNestingCost > kEvaluationNesting) {
    if (symbols[first].body > 0) ReportNestingStop(symbols[first].body + 1, first);
  } else {
    evaluationNesting += kCallBackNestingCost;
    result = CallSymbols(first, arguments);
    evaluationNesting -= kCallBackNestingCost;
  }
  callSite = outerSite;
  return result;
}

double ScriptEngine::CallFunction(Session& in, const char* name, ArgumentBlock* arguments) {
  Session* const before = session;
  session = &in;
  const double result = CallFunction(name, arguments);
  session = before;
  return result;
}

// Every symbol of the name from `firstSymbol` on, in table order, each with
// the same arguments; the last one that ran gives the result. A variable of
// the name has no body and no native and runs nothing. Without an argument
// block natives get eight empty texts.
double ScriptEngine::CallSymbols(int32_t firstSymbol, const ArgumentBlock* arguments) {
  double result = 0;
  for (int32_t s = firstSymbol; s >= 0; s = symbols[s].nextSameName) {
    const NativeFunction native = symbols[s].native;
    const int32_t body = symbols[s].body;
    if (native != nullptr) {
      if (!Spend()) return 0;
      const char* texts[kNativeArgumentCount];
      for (int32_t i = 0; i < kNativeArgumentCount; ++i)
        texts[i] = arguments != nullptr ? arguments->Text(i) : "";
      if (arguments != nullptr && callSite > 0) ReportTextArguments(s, *arguments);
      result = native(session, texts);
    } else if (body > 0) {
      const int32_t caller = runningFunction;
      runningFunction = s;
      result = RunScriptFunction(body, symbols[s].plainBrace, arguments);
      runningFunction = caller;
      if (nestingStopped) {
        // The body was not run for the nesting limit: told at the call, or at
        // the function's name when the host called it.
        nestingStopped = false;
        ReportNestingStop(callSite > 0 ? callSite : body + 1, s);
      }
    }
  }
  return result;
}

// A string parameter keeps its whole text (up to 255 characters) beside its
// symbol and reads as a string value that refers to it; the symbol's own
// `text` holds the first 31 characters. The parameter becomes a string
// variable, unless its name is a function's.
void ScriptEngine::BindStringParameter(int32_t symbol, const char* text) {
  Symbol& s = symbols[symbol];
  CopyCut(s.text, text, kSymbolTextLength);
  CopyCut(boundTexts[symbol], text, kArgumentLength);
  if (s.type == SymbolType::Function) return;
  s.type = SymbolType::String;
  s.value = kBoundTextHandleBase + symbol;
}

// The parameter scan of RunScriptFunction without its bindings: the "{" it
// would stop at when no typed parameter comes first, else 0.
int32_t ScriptEngine::PlainBrace(int32_t body) const {
  int32_t p = body + 3;
  for (int32_t step = 0; step < kParameterScanSteps; ++step) {
    p = ClampToken(p);
    if (Kind(p) == TokenKind::End) return 0;
    if (Kind(p) == TokenKind::LeftBrace) return p;
    const Keyword keyword = tokens.info[p].keyword;
    if (keyword == Keyword::Num || keyword == Keyword::String) return 0;
    ++p;
  }
  return 0;
}

// type name "(" parameters ")" "{" body "}": binds the typed parameters
// ("num" or "string", all global variables) to the arguments by position,
// then runs the body in the frame of the current depth. A parameter without
// an argument (the host passes none) reads empty text: 0 for "num".
double ScriptEngine::RunScriptFunction(int32_t body, int32_t plainBrace,
                                       const ArgumentBlock* arguments) {
  if (!Spend()) return 0;
  int32_t p = body + 3;
  int32_t slot = 0;
  int32_t brace = plainBrace > 0 && !plainRun ? plainBrace : -1;
  for (int32_t step = 0; step < kParameterScanSteps && brace < 0; ++step) {
    p = ClampToken(p);
    const TokenKind kind = Kind(p);
    if (kind == TokenKind::End) break;
    if (kind == TokenKind::LeftBrace) {
      brace = p;
      break;
    }
    const Keyword keyword = tokens.info[p].keyword;
    if ((keyword == Keyword::Num || keyword == Keyword::String) && Kind(p + 1) != TokenKind::End) {
      if (!Spend()) return 0;
      if (keyword == Keyword::Num) {
        const int32_t symbol = DeclareParameter(p + 1, SymbolType::Number);
        if (symbol >= 0) {
          if (arguments == nullptr) {
            symbols[symbol].value = 0;
          } else {
            symbols[symbol].value = plainRun ? ReadNumberText(arguments->Text(slot))
                                             : arguments->NumberValue(slot);
          }
        }
      } else {
        const int32_t symbol = DeclareParameter(p + 1, SymbolType::String);
        if (symbol >= 0) BindStringParameter(symbol, arguments != nullptr ? arguments->Text(slot) : "");
      }
      ++slot;
      p += 3;
    } else {
      ++p;
    }
  }
  if (brace < 0) return 0;  // no "{" within the scan: nothing runs
  // Deeper than the frames or the nesting limit: the call does not run.
  if (depth >= kFrameCount || evaluationNesting + kCallNestingCost > kEvaluationNesting) {
    nestingStopped = true;
    return 0;
  }
  const int32_t index = depth;
  Frame& frame = frames[index];
  frame.parent = 0;
  frame.tokens = brace + 1;
  frame.tokenCount = frames[0].tokenCount;
  frame.result = 0;
  int32_t valueKind = 0;
  evaluationNesting += kCallNestingCost;
  const double value = ExecuteBlock(index, valueKind);
  evaluationNesting -= kCallNestingCost;
  return value;
}

void ScriptEngine::BeginAction() {
  if (actionNesting++ > 0) return;
  workLeft = StartingBudget();
  stoppedFunction = -1;
  depthStoppedFunction = kNoStop;
  hostFunction = -1;
  if (depth == 0) runningFunction = -1;
}

void FormatCallDepthStop(const char* function, char* out, size_t capacity) {
  if (function != nullptr && function[0] != '\0')
    std::snprintf(out, capacity,
                  "Script function '%s' stopped: it ran past the call-depth limit of %d nested calls",
                  function, static_cast<int>(kFrameCount));
  else
    std::snprintf(out, capacity, "A script stopped: it ran past the call-depth limit of %d nested calls",
                  static_cast<int>(kFrameCount));
}

// One message when the outermost action ends: the work limit, or else the
// call-depth limit, naming the script function that stopped.
void ScriptEngine::EndAction() {
  if (actionNesting <= 0) return;  // an end without a beginning changes nothing
  if (--actionNesting > 0) return;
  char text[kNameLength + 96];
  if (depthStoppedFunction != kNoStop && !OutOfWork()) {
    FormatCallDepthStop(StopName(depthStoppedFunction), text, sizeof text);
    depthStoppedFunction = kNoStop;
    TheDesktop().ShowMessage(text, "");
    return;
  }
  if (!OutOfWork()) return;
  if (stoppedFunction >= 0 && stoppedFunction < symbols.Count()) {
    std::snprintf(text, sizeof text, "Script function '%s' stopped: it ran past the work limit",
                  symbols[stoppedFunction].name);
  } else {
    std::snprintf(text, sizeof text, "A script stopped: it ran past the work limit");
  }
  TheDesktop().ShowMessage(text, "");
}

double HostCall(const char* name) { return Engine().CallFunction(name, nullptr); }

double HostCall(Session& session, const char* name) { return Engine().CallFunction(session, name, nullptr); }

}  // namespace korvanel
