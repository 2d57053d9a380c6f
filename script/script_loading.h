// Script loading: how script files are read into the script text.
#pragma once

#include <cstdint>

namespace korvanel {

// The script text with its terminating zero byte; at most 131,071 characters.
constexpr int32_t kScriptTextCapacity = 0x20000;

// Reads text as Windows text mode does: a carriage return followed by a line
// feed reads as the line feed, a byte 0x1A ends the text, and reading also
// stops in front of a zero byte. Writes at most `room` characters to `out` and
// returns how many.
int32_t ReadScriptMemory(const char* text, int32_t length, char* out, int32_t room);

}  // namespace korvanel
