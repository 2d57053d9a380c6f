// The types that scripts and the host exchange: native functions and their arguments.
#pragma once

namespace korvanel {

// Arguments reach a native function as eight zero-terminated texts; a missing
// argument is empty text, never a null pointer.
constexpr int kNativeArgumentCount = 8;
using NativeFunction = double (*)(const char* const* args);

}  // namespace korvanel
