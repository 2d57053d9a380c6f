// The built-in functions that scripts call: registration of all 28 in their
// fixed order, and those that belong to no other part of the program.
#pragma once

#include <cstdint>

namespace korvanel {

// Registers the 28 built-ins with the engine, in their fixed order.
void RegisterBuiltins();

// "round": x to n decimals, halves away from zero; a negative n rounds to
// tens, hundreds and so on.
double RoundDecimal(double x, double n);

// The longest assembler source "assemble" takes: an argument text holds at
// most 255 characters, and the source is used whole, not cut to a pool entry.
constexpr int kAssemblySourceCapacity = 256;

}  // namespace korvanel
