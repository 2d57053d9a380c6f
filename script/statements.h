// Statements: the statement forms and the limits of loops.
#pragma once

#include <cstdint>

namespace korvanel {

// A statement that yields exactly this value ends its block, like "return".
constexpr double kReturnMarker = -9001;
// "while" and "for" run their body at most 4,096 times.
constexpr int32_t kPassLimit = 4096;

}  // namespace korvanel
