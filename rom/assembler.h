// The assembler behind the "assemble" built-in: turns a small source text into
// bytes.
#pragma once

#include <cstdint>

namespace korvanel {

struct AssemblyError {
  int line = 0;            // 1-based line of the fault, 0 when there is none
  char message[128] = {};  // what is wrong, in plain words
};

// Assembles `source` as if its first byte were to go at `origin`, writing at
// most `capacity` bytes into `output`. On success returns true and sets
// `written`; on any fault returns false, fills `error` and the caller must
// write nothing. A faulty source leaves `output` untouched. The syntax is
// described in docs/assembler.md.
bool Assemble(const char* source, int32_t origin, uint8_t* output, int32_t capacity,
              int32_t& written, AssemblyError& error);

}  // namespace korvanel
