// The check of the scripts: reads every statement of the loaded text, run or not,
// and reports what would go wrong without a word when it ran. It only reads.
#include <cstdio>
#include <cstring>

#include "script/script_engine.h"

namespace korvanel {
namespace {

// A name declared anywhere in the text, or in text that "loadscript" added:
// as a variable (or a parameter), as a function, or both. Names count to
// their first 31 characters and ignore letter case, as lookups do.
struct DeclaredName {
  const char* text;  // nullptr: an empty slot
  int32_t length;    // at most kNameLength
  bool variable;
  bool function;
  // Bit n: a definition of the name takes n typed parameters (bit 31: 31 or
  // more); all bits: a definition whose parameters are not known.
  uint32_t parameterCounts;
};

// Power of two, above the most different names the token store can hold.
constexpr int32_t kNameSlots = 1 << 17;
DeclaredName declared[kNameSlots];
// The slots in use, so that a check clears only what the last one filled.
int32_t usedSlots[kNameSlots];
int32_t usedCount = 0;

constexpr uint32_t kUnknownParameters = 0xFFFFFFFFu;

unsigned char Fold(char c) {
  return static_cast<unsigned char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
}

int32_t NameLength(int32_t length) {
  return length < kNameLength ? length : kNameLength;
}

bool SameName(const DeclaredName& name, const char* text, int32_t length) {
  if (name.length != length) return false;
  for (int32_t i = 0; i < length; ++i)
    if (Fold(name.text[i]) != Fold(text[i])) return false;
  return true;
}

// The slot of the name, or the empty slot where it would go.
int32_t SlotOf(const char* text, int32_t length) {
  uint32_t h = 2166136261u;
  for (int32_t i = 0; i < length; ++i) h = (h ^ Fold(text[i])) * 16777619u;
  int32_t slot = static_cast<int32_t>(h & (kNameSlots - 1));
  while (declared[slot].text != nullptr && !SameName(declared[slot], text, length))
    slot = (slot + 1) & (kNameSlots - 1);
  return slot;
}

DeclaredName& Declare(const char* text, int32_t fullLength) {
  const int32_t length = NameLength(fullLength);
  const int32_t slot = SlotOf(text, length);
  DeclaredName& name = declared[slot];
  if (name.text == nullptr && usedCount < kNameSlots) {
    name.text = text;
    name.length = length;
    usedSlots[usedCount++] = slot;
  }
  return name;
}

const DeclaredName* FindDeclared(const char* text) {
  const int32_t length = NameLength(static_cast<int32_t>(std::strlen(text)));
  const DeclaredName& name = declared[SlotOf(text, length)];
  return name.text != nullptr ? &name : nullptr;
}

void ClearDeclared() {
  for (int32_t i = 0; i < usedCount; ++i) declared[usedSlots[i]] = DeclaredName{};
  usedCount = 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsOperator(char c) { return c != 0 && std::strchr(";=,><%!+-*/&~|^{}()", c) != nullptr; }

bool IsTypeWord(const char* text, int32_t length) {
  auto is = [&](const char* word) {
    const int32_t n = static_cast<int32_t>(std::strlen(word));
    if (n != length) return false;
    for (int32_t i = 0; i < n; ++i)
      if (Fold(text[i]) != word[i]) return false;
    return true;
  };
  return is("num") || is("string") || is("void");
}

// Text that "loadscript" appended after the text was tokenized is never run,
// but its declarations count: each word after a type keyword is declared, a
// function when "(" follows it (its parameters are not counted).
void DeclareLoadedText(const char* text, int32_t from, int32_t to) {
  bool afterType = false;
  int32_t i = from;
  while (i < to) {
    const char c = text[i];
    if (c == '/' && i + 1 < to && text[i + 1] == '/') {
      while (i < to && text[i] != '\n') ++i;
    } else if (c == '"') {
      for (++i; i < to && text[i] != '"'; ++i) {}
      ++i;
      afterType = false;
    } else if (IsBlank(c)) {
      ++i;
    } else if (IsOperator(c)) {
      afterType = false;
      ++i;
    } else {
      const int32_t start = i;
      while (i < to && !IsBlank(text[i]) && !IsOperator(text[i]) && text[i] != '"') ++i;
      const int32_t length = i - start;
      if (afterType) {
        DeclaredName& name = Declare(text + start, length);
        int32_t next = i;
        while (next < to && IsBlank(text[next])) ++next;
        if (next < to && text[next] == '(') {
          name.function = true;
          name.parameterCounts = kUnknownParameters;
        } else {
          name.variable = true;
        }
        afterType = false;
      } else {
        afterType = IsTypeWord(text + start, length);
      }
    }
  }
}

}  // namespace

// "(" at `open` -> its ")" as the parentheses nest, stopping early at a ";" or
// a "}" outside them (where a call's argument list ends too); the slot where
// it stopped.
int32_t ScriptEngine::CloseOfGroup(int32_t open) const {
  const int32_t end = tokens.EndIndex();
  int32_t level = 0;
  for (int32_t t = open; t < end; ++t) {
    switch (Kind(t)) {
      case TokenKind::LeftParen: ++level; break;
      case TokenKind::RightParen:
        if (--level == 0) return t;
        break;
      case TokenKind::LeftBrace: {
        // A braced block inside the parentheses is passed whole.
        int32_t braces = 0;
        for (; t < end; ++t) {
          if (Kind(t) == TokenKind::LeftBrace) ++braces;
          if (Kind(t) == TokenKind::RightBrace && --braces == 0) break;
        }
        break;
      }
      case TokenKind::Semicolon:
      case TokenKind::RightBrace: return t;
      default: break;
    }
  }
  return end;
}

// "{" at `open` -> its "}", or the end of the tokens.
int32_t ScriptEngine::CloseOfBlock(int32_t open) const {
  const int32_t end = tokens.EndIndex();
  int32_t level = 0;
  for (int32_t t = open; t < end; ++t) {
    if (Kind(t) == TokenKind::LeftBrace) ++level;
    if (Kind(t) == TokenKind::RightBrace && --level == 0) return t;
  }
  return end;
}

// type name "(" ... ")" "{": the slot of that "{" when `t` starts a function
// definition, else 0.
int32_t ScriptEngine::DefinitionBrace(int32_t t) const {
  if (tokens.info[t].tokenClass != TokenClass::TypeKeyword || Kind(t + 1) != TokenKind::Name ||
      Kind(t + 2) != TokenKind::LeftParen)
    return 0;
  const int32_t close = CloseOfGroup(t + 2);
  return Kind(close) == TokenKind::RightParen && Kind(close + 1) == TokenKind::LeftBrace ? close + 1 : 0;
}

// The typed parameters a definition binds, counted by the scan a call makes
// (at most 100 steps to its "{", "num" or "string" then a name and a separator).
int32_t ScriptEngine::ParameterCount(int32_t body) const {
  int32_t p = body + 3;
  int32_t count = 0;
  for (int32_t step = 0; step < kParameterScanSteps; ++step) {
    p = ClampToken(p);
    if (Kind(p) == TokenKind::End || Kind(p) == TokenKind::LeftBrace) break;
    const Keyword keyword = tokens.info[p].keyword;
    if ((keyword == Keyword::Num || keyword == Keyword::String) && Kind(p + 1) != TokenKind::End) {
      ++count;
      p += 3;
    } else {
      ++p;
    }
  }
  return count;
}

// The arguments of the call whose "(" is at `open`, split as the call splits
// them: a "," or a "(" between arguments is passed over, and each argument
// runs to the first "," or ")" outside its own parentheses. So an argument
// that starts with "(" ends the list at that parenthesis' ")". Fills the first
// tokens of up to `capacity` arguments and returns how many there are; `close`
// is the slot where the list ended.
int32_t ScriptEngine::SplitArguments(int32_t open, int32_t* first, int32_t capacity,
                                     int32_t& close) const {
  const int32_t end = tokens.EndIndex();
  int32_t count = 0;
  int32_t p = open + 1;
  while (p < end) {
    const TokenKind kind = Kind(p);
    if (kind == TokenKind::RightParen || kind == TokenKind::Semicolon || kind == TokenKind::RightBrace)
      break;
    if (kind == TokenKind::Comma || kind == TokenKind::LeftParen) {
      ++p;
      continue;
    }
    if (count < capacity) first[count] = p;
    ++count;
    int32_t level = 0;
    for (; p < end; ++p) {
      const TokenKind k = Kind(p);
      if (k == TokenKind::LeftParen || k == TokenKind::LeftBrace) {
        ++level;
      } else if (k == TokenKind::RightParen || k == TokenKind::RightBrace) {
        if (level == 0) break;
        --level;
      } else if ((k == TokenKind::Comma || k == TokenKind::Semicolon) && level == 0) {
        break;
      }
    }
  }
  close = p < end ? p : end;
  return count;
}

// A call of a built-in with its shape: the number of arguments, text where a
// number is read, and handler names that name no function.
void ScriptEngine::CheckNativeCall(int32_t name, NativeShape shape) {
  int32_t first[kArgumentSlots];
  int32_t close = 0;
  const int32_t count = SplitArguments(name + 1, first, kArgumentSlots, close);
  if (Kind(close) != TokenKind::RightParen) return;  // the bracket check tells of it
  const char* bar = std::strchr(shape, '|');
  const int32_t letters = static_cast<int32_t>(std::strlen(shape)) - (bar ? 1 : 0);
  const int32_t required = bar ? static_cast<int32_t>(bar - shape) : letters;
  char roles[128] = "";
  if (count < required || count > letters) {
    int32_t at = 0;
    for (const char* s = shape; *s && at < static_cast<int32_t>(sizeof roles) - 24; ++s) {
      if (*s == '|') continue;
      at += std::snprintf(roles + at, sizeof roles - static_cast<size_t>(at), "%s%s", at > 0 ? ", " : "",
                          ArgumentNoun(*s));
    }
  }
  if (count < required) {
    ReportAt(name, true, "'%s' takes %s%d argument%s (%s), this call gives %d: the missing ones arrive as empty text",
             Text(name), bar ? "at least " : "", static_cast<int>(required), required == 1 ? "" : "s", roles,
             static_cast<int>(count));
  } else if (count > letters) {
    ReportAt(name, true, "'%s' takes %s%d argument%s%s%s%s, this call gives %d: the extra ones are dropped", Text(name),
             bar != nullptr ? "at most " : "", static_cast<int>(letters), letters == 1 ? "" : "s",
             letters > 0 ? " (" : "", roles, letters > 0 ? ")" : "", static_cast<int>(count));
  }
  int32_t index = 0;
  for (const char* s = shape; *s && index < count && index < kArgumentSlots; ++s) {
    if (*s == '|') continue;
    const int32_t argument = first[index++];
    if (IsNumberArgument(*s) && Kind(argument) == TokenKind::String) {
      const char* noun = ArgumentNoun(*s);
      ReportAt(argument, true, "argument %d of '%s' is %s %s, but the text %s is given: it reads as 0",
               static_cast<int>(index), Text(name), noun[0] == 'a' ? "an" : "a", noun, Text(argument));
    } else if (*s == 'h' && Kind(argument) == TokenKind::String &&
               (Kind(argument + 1) == TokenKind::Comma || Kind(argument + 1) == TokenKind::RightParen)) {
      CheckHandlerName(argument);
    }
  }
}

// A handler name given as a string literal: the text between its quotes must
// name a script function or a built-in.
void ScriptEngine::CheckHandlerName(int32_t literal) {
  const char* text = Text(literal);
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  if (length <= 2) return;  // "" runs nothing, on purpose
  char handler[kNameLength + 1];
  const int32_t n = NameLength(length - 2);
  std::memcpy(handler, text + 1, static_cast<size_t>(n));
  handler[n] = 0;
  const DeclaredName* name = FindDeclared(handler);
  if (name != nullptr && name->function) return;
  for (int32_t s = symbols.Find(handler); s >= 0; s = symbols[s].nextSameName)
    if (symbols[s].native != nullptr || symbols[s].body > 0) return;
  ReportAt(literal, true, "the handler %s names no function: using the control runs nothing", text);
}

// A call of a script function: the number of arguments against the typed
// parameters of its definitions (any one of them that matches will do).
void ScriptEngine::CheckScriptCall(int32_t name, uint32_t parameterCounts) {
  if (parameterCounts == kUnknownParameters) return;
  int32_t close = 0;
  const int32_t count = SplitArguments(name + 1, nullptr, 0, close);
  if (Kind(close) != TokenKind::RightParen) return;
  const uint32_t bit = 1u << (count < 31 ? count : 31);
  if ((parameterCounts & bit) != 0) return;
  int32_t declaredCount = 0;
  while (((parameterCounts >> declaredCount) & 1u) == 0) ++declaredCount;
  ReportAt(name, true, "'%s' is declared with %d parameter%s, this call gives %d argument%s: %s", Text(name),
           static_cast<int>(declaredCount), declaredCount == 1 ? "" : "s", static_cast<int>(count),
           count == 1 ? "" : "s",
           count < declaredCount ? "the missing parameters read as empty text (0)" : "the extra ones are dropped");
}

// The names of the text and what each call, read and assignment does with
// them, for the tokens from `from` to `to`; the declarations of every token
// of the store (and of text "loadscript" added) count.
void ScriptEngine::CheckFunctions(int32_t from, int32_t to) {
  ClearDeclared();
  const int32_t end = tokens.EndIndex();
  for (int32_t t = TokenStore::kFirst; t < end; ++t) {
    if (tokens.info[t].tokenClass != TokenClass::TypeKeyword || Kind(t + 1) != TokenKind::Name) continue;
    const char* text = Text(t + 1);
    DeclaredName& name = Declare(text, static_cast<int32_t>(std::strlen(text)));
    if (DefinitionBrace(t) > 0) {
      name.function = true;
      const int32_t count = ParameterCount(t);
      name.parameterCounts |= 1u << (count < 31 ? count : 31);
    } else {
      name.variable = true;
    }
  }
  if (tokenizedLength < textLength) DeclareLoadedText(scriptText, tokenizedLength, textLength);

  int32_t insideUntil = 0;  // the last slot of the function bodies met so far
  int32_t braceLevel = 0;
  for (int32_t t = from; t < to && t < end; ++t) {
    const TokenKind kind = Kind(t);
    if (kind == TokenKind::LeftBrace) ++braceLevel;
    if (kind == TokenKind::RightBrace && braceLevel > 0) --braceLevel;
    if (tokens.info[t].tokenClass == TokenClass::TypeKeyword) {
      const int32_t brace = DefinitionBrace(t);
      if (brace > 0) {
        const int32_t close = CloseOfBlock(brace);
        if (close > insideUntil) insideUntil = close;
      }
      continue;
    }
    if (kind != TokenKind::Name) continue;
    const Keyword keyword = tokens.info[t].keyword;
    if (keyword == Keyword::Return && t > insideUntil) {
      ReportAt(t, true, braceLevel == 0
                            ? "'return' outside any function: the start-up run ends here, nothing after it runs"
                            : "'return' outside any function: it only ends the braces it stands in");
      continue;
    }
    if (keyword != Keyword::None) continue;
    if (tokens.info[t - 1].tokenClass == TokenClass::TypeKeyword) continue;  // the name being declared
    const char* text = Text(t);
    const DeclaredName* name = FindDeclared(text);
    int32_t symbol = symbols.Find(text);
    const bool isCall = Kind(t + 1) == TokenKind::LeftParen;
    if (name == nullptr && symbol < 0) {
      if (isCall) {
        ReportAt(t, true, "'%s' is not declared: its parentheses only group, nothing is called", text);
      } else if (Kind(t + 1) == TokenKind::Assign) {
        ReportAt(t, true, "'%s' is assigned but not declared: the value is lost", text);
      } else {
        ReportAt(t, true, "'%s' is read but not declared: it reads as 0", text);
      }
      continue;
    }
    if (!isCall) continue;
    NativeShape shape = nullptr;
    bool callsSomething = name != nullptr && name->function;
    for (; symbol >= 0; symbol = symbols[symbol].nextSameName) {
      if (symbols[symbol].native != nullptr && shape == nullptr) shape = nativeShapes[symbol];
      if (symbols[symbol].native != nullptr || symbols[symbol].body > 0) callsSomething = true;
    }
    if (shape != nullptr) {
      CheckNativeCall(t, shape);
    } else if (name != nullptr && name->function) {
      CheckScriptCall(t, name->parameterCounts);
    } else if (!callsSomething) {
      ReportAt(t, true, "'%s' is a variable, not a function: the call runs nothing and yields 0", text);
    }
  }
}

int32_t ScriptEngine::CheckScripts() {
  const int32_t before = problems.Total();
  CheckFunctions(TokenStore::kFirst, tokens.EndIndex());
  return problems.Total() - before;
}

}  // namespace korvanel
