// Boost map generation: fills the boost columns of the fuel maps by scaling
// their reference column with the column pressures, and those of the ignition
// maps with a retard growing toward the last column. Works on the tables'
// value stores; the image changes at their next write-back.
#pragma once

#include <cstdint>

namespace korvanel {

class Session;

// Both work in `session`: its scripts, its image's axis, its tables.
// Fuel: reference column 8, boost columns 9 onward; Fuel Lo trims toward
// `percent` per cent in its last column.
void GenerateBoostFuel(Session& session, int32_t percent);
// Ignition: reference column 9, columns 10 onward lose a growing retard.
void GenerateIgnitionRetard(Session& session, float amount);

// "SetBoostFuelMaps"(percent) and "SetIgnitionRetard"(amount); both return 0.
double NativeSetBoostFuelMaps(Session& session, const char* const* args);
double NativeSetIgnitionRetard(Session& session, const char* const* args);

}  // namespace korvanel
