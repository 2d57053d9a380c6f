// The console's line runner and its history of typed lines.
#include "app/script_console.h"

#include <cstdio>
#include <cstring>

#include "rom/undo_history.h"
#include "script/script_engine.h"

namespace korvanel {

bool RunConsoleLine(const std::string& shown, const std::string& line, std::string& result) {
  double value = 0;
  int32_t kind = 0;
  bool ran = false;
  {
    // Whatever the line changes in the tables and the image is one undo step
    // named after it ("Undo writebyte(0x7000, 66)").
    UndoStep step(shown.c_str());
    // The inner scope ends the undo step as soon as the line has run, before its result is
    // formatted, and does so for a refused line too.
    ran = Engine().RunLine(line.c_str(), value, kind);
  }
  if (!ran) {
    switch (Engine().LastLineRefusal()) {
      case ScriptEngine::LineRefusal::Brackets:
        result = std::string(Engine().LastProblem()) + " (the line was not run)";
        break;
      case ScriptEngine::LineRefusal::Busy:
        result = "cannot run '" + line + "' while a script runs";
        break;
      default:
        result = "cannot run '" + line + "': no room is left for more script text (reload the scripts)";
        break;
    }
    return false;
  }
  // A string comes back as a number in `value`, so `kind` must say which it is; without a text the
  // number itself is shown.
  const char* text =
      kind == static_cast<int32_t>(SymbolType::String) ? Engine().StringValueText(value) : nullptr;
  if (text) {
    result = shown + " = " + text;
  } else {
    char number[40];
    // Seventeen significant digits let a double be read back exactly, so 0.1 shows as
    // 0.10000000000000001.
    std::snprintf(number, sizeof number, "%.17g", value);
    result = shown + " = " + number;
  }
  return true;
}

void ConsoleHistory::Add(const char* line) {
  position = 0;
  if (line == nullptr || line[0] == '\0') return;
  if (count > 0 && std::strcmp(At(0), line) == 0) return;
  int32_t slot;
  if (count < kCapacity) {
    slot = (first + count++) % kCapacity;
  } else {
    // Once full, the oldest slot takes the new line: with first 0 and count 100, slot 0 is
    // overwritten, first becomes 1 and At(0) finds slot 0.
    slot = first;
    first = (first + 1) % kCapacity;
  }
  std::snprintf(lines[slot], kConsoleLineCapacity, "%s", line);
}

const char* ConsoleHistory::At(int32_t age) const {
  return lines[(first + count - 1 - age) % kCapacity];
}

const char* ConsoleHistory::Older() {
  if (position >= count) return nullptr;
  return At(position++);
}

const char* ConsoleHistory::Newer() {
  if (position == 0) return nullptr;
  // The line shown has age position - 1: from 2, position falls to 1 and At(0) is shown.
  --position;
  return position == 0 ? "" : At(position - 1);
}

}  // namespace korvanel
