// Script loading: how script files are read into the script text.
#pragma once

#include <cstdint>

#include "script/limits.h"

namespace korvanel {

// Reads text as Windows text mode does: a carriage return followed by a line
// feed reads as the line feed, a byte 0x1A ends the text, and reading also
// stops in front of a zero byte. Writes at most `room` characters to `out` and
// returns how many.
// `consumed`, when given, says how many bytes of `text` the characters took.
int32_t ReadScriptMemory(const char* text, int32_t length, char* out, int32_t room,
                         int32_t* consumed = nullptr);

// What loading had to leave out, so that each kind is told once, in one message
// that names the file: text past the capacity, names past the symbol table's,
// tokens past the token store's. All zero at program start.
struct DroppedText {
  static constexpr int32_t kNameLength = 255;
  bool textFullShown;
  bool namesFullShown;
  bool tokensFullShown;
  bool loadingStartup;  // the start-up files are being read: their cuts are told together
  // The first file that was cut while the start-up files load, the line the cut
  // fell on, and how many later files added nothing.
  bool cut;
  char cutFile[kNameLength + 1];
  int32_t cutLine;
  int32_t laterFiles;
};

// How a file's bytes begin, as far as loading cares.
enum class TextStart { Plain, Utf8Mark, Utf16 };
// A UTF-8 byte-order mark (skipped), a UTF-16 one or the zero bytes of UTF-16
// text without one (the file is left out: scripts are byte text), or anything else.
TextStart TextStartOf(const uint8_t* bytes, int32_t count);

}  // namespace korvanel
