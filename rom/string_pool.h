// Interned texts that scripts hand to the program (handler names, captions,
// assembler sources); an entry, once added, never changes or goes away.
#pragma once

#include <cstdint>

namespace korvanel {

class StringPool {
 public:
  static constexpr int kEntryCount = 128;
  static constexpr int kEntryLength = 127;  // characters, without the terminator

  // Interns `text` as scripts pass it: its first and last characters (the
  // quotes of a string literal) are dropped. An equal entry (ASCII letters
  // compared without case) is returned instead of a new one.
  //
  // Limits: a text shorter than two characters interns as the empty text; a
  // longer one is cut to 127 characters; when all 128 entries are taken, a
  // text matching none of them gives the empty text. The result is never null
  // and stays valid for the whole run.
  const char* Intern(const char* text);

  int32_t Count() const { return count; }
  void Reset();  // for tests: back to an empty pool

 private:
  char entries[kEntryCount][kEntryLength + 1] = {};
  int32_t count = 0;
};

// The one pool of the program.
StringPool& Strings();

}  // namespace korvanel
