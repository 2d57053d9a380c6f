// The problems list and the table of loaded files that places a problem in its file.
#include "script/script_problems.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/desktop.h"
#include "script/script_engine.h"

namespace korvanel {

void ScriptFileTable::Add(const char* name, int32_t start) {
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
    if (entries[i].start > offset) break;
    start = entries[i].start;
    file = entries[i].name;
  }
  line = 1;
  for (int32_t i = start; i < offset && text[i] != 0; ++i)
    if (text[i] == '\n') ++line;
}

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
  problems.Add(problem);
}

// Braces and parentheses in pairs, strings closed: the language runs on
// without them (a brace never closed swallows the rest of the text, a stray
// one ends the statements early), so each is reported where it stands. A
// parenthesis is closed before its statement ends, except a "for" header's,
// which holds the header's two ";".
void ScriptEngine::CheckTokens() {
  int32_t open = 0;
  auto isParen = [&](int32_t at) { return Kind(openTokens[at]) == TokenKind::LeftParen; };
  auto closeParens = [&]() {
    while (open > 0 && isParen(open - 1)) ReportAt(openTokens[--open], false, "'(' is never closed");
  };
  const int32_t end = tokens.EndIndex();
  for (int32_t t = TokenStore::kFirst; t < end; ++t) {
    switch (Kind(t)) {
      case TokenKind::LeftBrace:
      case TokenKind::LeftParen:
        openTokens[open++] = t;
        break;
      case TokenKind::Semicolon:
        if (open > 0 && isParen(open - 1) && tokens.info[openTokens[open - 1] - 1].keyword == Keyword::For)
          break;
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
        if (open > 0) {
          --open;
        } else {
          ReportAt(t, false, "'}' has no '{' before it: the start-up run ends here, nothing after it is declared");
        }
        break;
      case TokenKind::String: {
        const char* text = Text(t);
        const size_t length = std::strlen(text);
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
  if (tokens.count == kTokenCapacity)
    ReportAt(end - 1, false, "the scripts hold more than %d tokens: the text after this one is not read",
             static_cast<int>(kTokenCapacity));
}

}  // namespace korvanel
