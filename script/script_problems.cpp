// The problems list and the table of loaded files that places a problem in its file.
#include "script/script_problems.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/desktop.h"
#include "script/expressions.h"
#include "script/script_engine.h"

namespace korvanel {

// Turns a token slot or a file name and line into one "FILE:LINE: text" problem, keeps it while
// there is room and shows it on the desktop. Loading records where each file's text starts in the
// joined script text; ReportAt takes a token's offset in that text and has the table find file and
// line. CheckTokens looks at token pairing before anything executes, while the traps of a run
// report once per token, so a loop does not repeat them. Files must be added in rising order of
// start, because the lookup stops at the first later one.
void ScriptFileTable::Add(const char* name, int32_t start) {
  // A full table gives its last slot to the newest file; offsets in the file that held it then
  // fall to the entry before.
  const int32_t index = count < kScriptFileCapacity ? count++ : kScriptFileCapacity - 1;
  std::snprintf(entries[index].name, sizeof entries[index].name, "%s", name ? name : "");
  entries[index].start = start;
}

void ScriptFileTable::Place(const char* text, int32_t offset, const char*& file,
                            int32_t& line) const {
  int32_t start = 0;
  file = "(text)";
  // Files are recorded in the order their texts were joined, so the last one
  // starting at or before the offset holds it.
  for (int32_t i = 0; i < count; ++i) {
    // Of several entries with the same start, as after an empty file, the last one wins.
    if (entries[i].start > offset) break;
    start = entries[i].start;
    file = entries[i].name;
  }
  line = 1;
  for (int32_t i = start; i < offset && text[i] != 0; ++i)
    if (text[i] == '\n') ++line;
}

// The total rises even when no line can be kept, so CheckTokens can count its findings by
// difference, and the desktop still gets the line.
void ScriptProblems::Add(const char* line) {
  ++total, ++changes;
  if (kept < kProblemCapacity) std::snprintf(lines[kept++], kProblemLength + 1, "%s", line);
  TheDesktop().ShowScriptProblem(line);
}

// ---------------------------------------------------------------------------
// The engine's checks.

namespace {

// The open braces and parentheses of the check, innermost last.
int32_t openTokens[kTokenCapacity];

}  // namespace

void ScriptEngine::ReportAt(int32_t token, bool oncePerPlace, const char* format, ...) {
  if (token < 0 || token >= TokenStore::kSlotCount) return;
  if (oncePerPlace) {
    // The mark belongs to the token, not to the message: after one such report, a different trap
    // at the same token stays silent too.
    if (reportedAt[token]) return;
    reportedAt[token] = true;
  }
  char text[kProblemLength + 1];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  const char* file = "(console)";
  int32_t line = 1;
  const int32_t offset = tokens.textOffset[token];
  if (offset != TokenStore::kNoTextOffset) files.Place(scriptText, offset, file, line);
  // Cut to one problem's length when the file name and the text are long.
  char problem[kProblemLength + 1];
  if (std::snprintf(problem, sizeof problem, "%s:%d: %s", file, static_cast<int>(line), text) < 0)
    return;
  // Copies the full size of lastProblem, so that field must not be larger than this buffer.
  std::memcpy(lastProblem, problem, sizeof lastProblem);
  problems.Add(problem);
}

// Braces and parentheses in pairs, strings closed: the language runs on
// without them (a brace never closed swallows the rest of the text, a stray
// one ends the statements early), so each is reported where it stands. A
// parenthesis is closed before its statement ends, except a "for" header's,
// which holds the header's two ";".
int32_t ScriptEngine::CheckTokens(int32_t from, int32_t to) {
  // RunLine refuses a typed line when the difference from this total is above zero.
  const int32_t before = problems.Total();
  int32_t open = 0;
  auto isParen = [&](int32_t at) { return Kind(openTokens[at]) == TokenKind::LeftParen; };
  // Pops only down to the innermost open brace, so parentheses outside that brace stay open.
  auto closeParens = [&]() {
    while (open > 0 && isParen(open - 1)) ReportAt(openTokens[--open], false, "'(' is never closed");
  };
  const int32_t end = to < tokens.EndIndex() ? to : tokens.EndIndex();
  for (int32_t t = from; t < end; ++t) {
    switch (Kind(t)) {
      case TokenKind::LeftBrace:
      case TokenKind::LeftParen:
        // Cannot overflow: a token is pushed at most once, and the array has room for a full token
        // store.
        openTokens[open++] = t;
        break;
      case TokenKind::Semicolon:
        // The token just before the "(" tells a "for" header from any other parenthesis.
        if (open > 0 && isParen(open - 1) && tokens.info[openTokens[open - 1] - 1].keyword == Keyword::For)
          break;
        // In "f(a; b);" the first ";" reports and drops the "(", so the later ")" finds no partner
        // and is reported as well: two problems.
        closeParens();
        break;
      case TokenKind::RightParen:
        if (open > 0 && isParen(open - 1)) {
          --open;
        } else {
          ReportAt(t, false, "')' has no '(' before it");
        }
        break;
      case TokenKind::RightBrace:
        closeParens();
        // The parentheses are gone by now, so whatever is still open on top is a brace.
        if (open > 0) {
          --open;
        } else {
          ReportAt(t, false, "'}' has no '{' before it: the start-up run ends here, nothing after it is declared");
        }
        break;
      case TokenKind::String: {
        const char* text = Text(t);
        const size_t length = std::strlen(text);
        // A lone quote mark is both first and last character, hence the length test. Texts of
        // kTokenLength or more are not judged.
        if (length < kTokenLength && (length < 2 || text[length - 1] != '"'))
          ReportAt(t, false, "a string is never closed: it runs to the end of the text");
        break;
      }
      default: break;
    }
  }
  for (int32_t i = 0; i < open; ++i)
    ReportAt(openTokens[i], false,
             isParen(i) ? "'(' is never closed" : "'{' is never closed: everything after it belongs to it");
  if (tokens.count == kTokenCapacity && end == tokens.EndIndex())
    ReportAt(end - 1, false, "the scripts hold more than %d tokens: the text after this one is not read",
             static_cast<int>(kTokenCapacity));
  return problems.Total() - before;
}

// A call site of 0 means there is no call to blame. The text goes through "%s" so that a percent
// sign in it is not read as a format.
void ScriptEngine::ReportAtCall(const char* text) {
  if (callSite > 0 && text != nullptr) ReportAt(callSite, true, "%s", text);
}

bool ScriptEngine::DefinitionPlace(const char* name, char* out, size_t capacity) const {
  if (capacity > 0) out[0] = 0;
  int32_t body = 0;
  // The walk does not stop at the first body: the last symbol in the chain that has one decides.
  for (int32_t s = name ? symbols.Find(name) : -1; s >= 0; s = symbols[s].nextSameName)
    if (symbols[s].body > 0) body = symbols[s].body;
  if (body == 0 || capacity == 0) return false;
  const char* file = "(console)";
  int32_t line = 1;
  const int32_t offset = tokens.textOffset[body];
  if (offset != TokenStore::kNoTextOffset) files.Place(scriptText, offset, file, line);
  std::snprintf(out, capacity, "%s:%d", file, static_cast<int>(line));
  return true;
}

// For problems that have no token, such as a file that cannot be opened. It neither suppresses
// repeats nor changes lastProblem.
void ScriptEngine::ReportFile(const char* file, int32_t line, const char* format, ...) {
  char text[kProblemLength + 1];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  char problem[kProblemLength + 1];
  if (std::snprintf(problem, sizeof problem, "%s:%d: %s", file, static_cast<int>(line), text) < 0) return;
  problems.Add(problem);
}

// ---------------------------------------------------------------------------
// Traps of a run: what the language passes over without a word.

void ScriptEngine::ReportNestingStop(int32_t token, int32_t function) {
  // Noted on every stop, even when the report below is suppressed as a repeat.
  NoteCallDepthStop(function);
  if (function >= 0 && function < symbols.Count()) {
    ReportAt(token, true, "'%s' was not run: calls and blocks nest deeper than the limit (%d frames, %d levels); "
             "the call yields 0", symbols[function].name, static_cast<int>(kFrameCount),
             static_cast<int>(kEvaluationNesting));
  } else {
    char within[kNameLength + 16] = "";
    // Callers pass -1 for a block; the message then names the function being run, if there is one.
    if (runningFunction >= 0 && runningFunction < symbols.Count())
      std::snprintf(within, sizeof within, " (in '%s')", symbols[runningFunction].name);
    ReportAt(token, true, "not run%s: calls and blocks nest deeper than the limit (%d frames, %d levels); "
             "this yields 0", within, static_cast<int>(kFrameCount), static_cast<int>(kEvaluationNesting));
  }
}

void ScriptEngine::ReportTextArguments(int32_t symbol, const ArgumentBlock& arguments) {
  const NativeShape shape = nativeShapes[symbol];
  if (shape == nullptr) return;
  int32_t index = 0;
  // The "|" takes no argument slot: with shape "a|n", a text given second is checked against "n"
  // and reported as argument 2.
  for (const char* s = shape; *s && index < arguments.count && index < kNativeArgumentCount; ++s) {
    if (*s == '|') continue;
    const int32_t slot = index++;
    if (!IsNumberArgument(*s) || !arguments.isText[slot]) continue;
    // "address" is the only number noun that needs "an".
    const char* noun = ArgumentNoun(*s);
    ReportAt(arguments.firstToken[slot], true,
             "argument %d of '%s' is %s %s, but the text %s was given: it reads as a number from that text "
             "(0 when it begins with a quote)",
             static_cast<int>(slot + 1), symbols[symbol].name, noun[0] == 'a' ? "an" : "a", noun,
             arguments.Text(slot));
  }
}

}  // namespace korvanel
