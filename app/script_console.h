// The script console's logic, shared by the desktop's console and korvanel-cli's
// eval and call steps: one typed line run against the loaded scripts, its result
// as "LINE = VALUE", and the history of lines typed.
#pragma once

#include <cstdint>
#include <string>

namespace korvanel {

// A line typed into the desktop's console, and each line its history keeps,
// holds this many characters.
constexpr int32_t kConsoleLineCapacity = 4096;

// Runs `line` as script text (Engine().RunLine), as one undo step named
// `shown` when it changes something, and gives "SHOWN = VALUE" in
// `result`, whole however long: the value with "%.17g", a string value as its
// text. False, with the reason in `result`, when the line ran nothing: a
// bracket of it was never closed or never opened (the problem line), or the
// engine had no room for it.
bool RunConsoleLine(const std::string& shown, const std::string& line, std::string& result);

// The lines typed, newest last, for the Up and Down keys: Older steps back
// from the line being typed, Newer forward again, and past the newest gives
// the empty line. A line equal to the newest is not kept twice; the oldest
// goes when the history is full.
class ConsoleHistory {
 public:
  static constexpr int32_t kCapacity = 100;

  void Add(const char* line);
  // The line to show after Up / Down; nullptr when there is none further.
  const char* Older();
  const char* Newer();
  int32_t Count() const { return count; }
  void Clear() { count = 0, position = 0; }

 private:
  const char* At(int32_t age) const;  // 0 the newest
  char lines[kCapacity][kConsoleLineCapacity];
  int32_t first = 0;     // slot of the oldest line
  int32_t count = 0;
  int32_t position = 0;  // how far back Up has stepped: 0 is the line being typed
};

}  // namespace korvanel
