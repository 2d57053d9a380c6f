// Boost map generation: fills the boost columns of the fuel maps by scaling
// their reference column with the column pressures, and those of the ignition
// maps with a retard growing toward the last column. Works on the tables'
// value stores; the image changes at their next write-back.
#pragma once

#include <cstdint>

namespace korvanel {

// Fuel: reference column 8, boost columns 9 onward; Fuel Lo trims toward
// `percent` per cent in its last column.
void GenerateBoostFuel(int32_t percent);
// Ignition: reference column 9, columns 10 onward lose a growing retard.
void GenerateIgnitionRetard(float amount);

// "SetBoostFuelMaps"(percent) and "SetIgnitionRetard"(amount); both return 0.
double NativeSetBoostFuelMaps(const char* const* args);
double NativeSetIgnitionRetard(const char* const* args);

}  // namespace korvanel
