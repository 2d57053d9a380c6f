// The byte encodings of the fuel and ignition maps and their axes: label
// texts for the pressure and rpm axes, cell decoders, and encoders that write
// edited values back into the image. Each asks the scripts where its map lies.
#pragma once

#include <cstdint>

#include "table/hex_table.h"

namespace korvanel {

// Where a fuel map's bytes lie: `rows` rows of `columns` cell bytes, row by
// row, followed at once by one multiplier byte per column. The one place the
// layout is worked out: the fuel codecs, the comparison's "bytes outside the
// maps" and the status text's byte addresses all take it from here.
struct FuelLayout {
  int64_t map = 0;
  int64_t columns = 0, rows = 0;

  int64_t Cell(int64_t column, int64_t row) const { return map + columns * row + column; }
  int64_t Multiplier(int64_t column) const { return map + columns * rows + column; }
  // The bytes the map takes, cells and multipliers: columns x (rows + 1).
  int64_t Size() const { return columns * (rows + 1); }
};

// The layout a fuel table's decoder reads now: the address and both sizes as
// the cam's scripts answer them ("getlofuel", "getlofuelx", "getlofuely", or
// the "gethi" ones). They differ from the table's own sizes once a script has
// resized the table, and the multiplier row is still where the scripts say.
// False, asking nothing, for a table whose decoder is no fuel decoder.
bool DecodedFuelLayout(const HexTable& table, FuelLayout& layout);

// The operations of the four tables' codecs. Each works in the session it is
// handed (never nullptr here: they are installed only on a session's tables):
// it asks that session's scripts, reads and writes that session's image.

// Axis labels; index -1 asks for the header text. The text is written into
// `out` (the headers are constants); the pressure label sets `out.psi`.
const char* PressureLabel(Session* session, int32_t column, AxisLabel& out);
const char* LowCamRpmLabel(Session* session, int32_t row, AxisLabel& out);
const char* HighCamRpmLabel(Session* session, int32_t row, AxisLabel& out);

// Cell decoders, in the `DecodeCell` slot's form.
double IgnitionDecode(Session* session, int32_t column, int32_t row, int32_t columns,
                      int32_t rows, float raw);
double LowFuelDecode(Session* session, int32_t column, int32_t row, int32_t columns,
                     int32_t rows, float raw);
double HighFuelDecode(Session* session, int32_t column, int32_t row, int32_t columns,
                      int32_t rows, float raw);

// Adjustments of one cell, in single precision.
void AddValue(float* cell, int32_t columns, int32_t rows, int32_t column, int32_t row,
              float amount);
void MultiplyValue(float* cell, int32_t columns, int32_t rows, int32_t column, int32_t row,
                   float factor);

// Encoders, in the `EncodeTable` slot's form (`values` column-major, stride 32);
// they write into the session's image.
void LowIgnitionEncode(Session* session, const float* values, int32_t columns, int32_t rows);
void HighIgnitionEncode(Session* session, const float* values, int32_t columns, int32_t rows);
void LowFuelEncode(Session* session, const float* values, int32_t columns, int32_t rows);
void HighFuelEncode(Session* session, const float* values, int32_t columns, int32_t rows);

// What a cell byte can hold: ignition -6 to 57.75 in quarter degrees; fuel 0
// to 255 steps of the largest multiplier a save chooses (254 / 4 each).
constexpr float kIgnitionLowest = -6.0f;
constexpr float kIgnitionHighest = 57.75f;
constexpr float kIgnitionStep = 0.25f;
constexpr int32_t kHighestMultiplier = 254;
constexpr float kFuelLowest = 0.0f;
constexpr float kFuelHighest = 16192.5f;  // 255 x 254 / 4

// The multiplier a save gives a fuel column of `rows` values (one column of
// the store, consecutive floats): the smallest whose 255 steps hold the
// column's largest value; 1 for a column of zeros, 254 beyond every range.
int32_t FuelColumnMultiplier(const float* column, int32_t rows);

// The multiplier byte of a fuel map's column as its image holds it now (the
// scripts say where the map lies); 0 for a table that is no fuel map.
int32_t StoredFuelMultiplier(const HexTable& table, int32_t column);

// The smallest multiplier k from 1 to 254 with 255(k - 1) < n <= 255k; 0 when
// none exists (n of 0 or below, or above 64,770).
int32_t MultiplierFor(int64_t n);

// Gives the session's four tables their codecs and colour ranges, in the
// order Ign Lo, Ign Hi, Fuel Lo, Fuel Hi.
void InstallTableCodecs(Session& session);

// The arithmetic of the labels, without the script questions: the pressure
// label's value for axis byte `b` (already with the zero rule applied) and
// scale `s`, and whether it is in psi; and the two rpm readings of an axis byte.
double PressureLabelValue(int32_t b, double s, bool& psi);
int32_t LowCamRpm(int32_t b);
int32_t HighCamRpm(int32_t b);

}  // namespace korvanel
