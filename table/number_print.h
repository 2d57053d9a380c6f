// One number written through a printf format, the same on every system.
#pragma once

#include <cstddef>

namespace korvanel {

// As snprintf(out, capacity, format, value) with a format of one floating-point
// conversion ("%2.2f", "%.17g"). The C libraries agree on every number and
// differ only on a NaN whose sign bit is set (what 0/0 gives on x86): glibc
// writes "-nan", MinGW's and Microsoft's write "nan". This writes "-nan" on
// every system, padded as the format asks. Returns what snprintf returns (the
// length of the whole text, which may exceed what fitted).
int PrintNumber(char* out, size_t capacity, const char* format, double value);

}  // namespace korvanel
