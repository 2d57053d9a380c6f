// The questions the image asks its scripts: where the maps lie and how large
// they are, answered by script functions such as "getlofuel".
#pragma once

#include <cstdint>

#include "script/number_text.h"
#include "script/script_engine.h"

namespace korvanel {

// A script function's answer used as an address or a count: its result
// truncated toward zero (0 when no script defines the name).
inline int32_t AskWhole(const char* name) { return TruncateToInt32(HostCall(name)); }

}  // namespace korvanel
