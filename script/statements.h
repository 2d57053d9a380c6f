// Statements: the statement forms and the limits of loops.
#pragma once

#include <cstdint>

#include "script/limits.h"

namespace korvanel {

// A statement that yields exactly this value ends its block, like "return".
constexpr double kReturnMarker = -9001;

}  // namespace korvanel
