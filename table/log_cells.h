// Where a log's samples fall on a map: each sample's share of the four cells
// around its engine speed and pressure, the hit counts and means per cell, and
// the fuel correction computed from measured mixture.
#pragma once

#include <cstdint>

#include "table/datalog.h"
#include "table/hex_table.h"

namespace korvanel {

// The engine speeds and pressures a sample must lie within to be placed:
// outside them the engine was not running, or the field was garbage.
constexpr double kLowestLogSpeed = 1;       // rpm; 0 is an engine at rest
constexpr double kHighestLogSpeed = 20000;  // rpm; no engine these maps run reaches it
constexpr double kLowestLogPressure = 0;    // kPa absolute, exclusive
constexpr double kHighestLogPressure = 1000;

// A map's axes as numbers: each row's engine speed (its label's leading whole
// number) and each column's pressure in kPa absolute (its label in psi above
// the atmosphere or inches of mercury below it).
struct LogAxes {
  int32_t columns = 0, rows = 0;
  double pressure[kMaxTableSize] = {};
  double speed[kMaxTableSize] = {};
  // Whether each axis rises or falls throughout; between cells of an axis that
  // does neither, a sample goes to the nearest cell alone.
  bool pressureOrdered = false, speedOrdered = false;
};
// Reads the labels through the table's codec (the scripts answer). A table
// without labels has no axes (0 x 0).
LogAxes LogAxesOf(const HexTable& table);

// A sample's place on a map, in fractional cell indexes (column 2.25 lies a
// quarter of the way from column 2 to column 3), held within the map: a sample
// beyond an axis's end stands on its last cell, which is the cell the engine
// ran on there. Its weight in cell (c, r) is the bilinear share the engine's
// interpolation gave that cell's value.
struct SamplePlace {
  float column = 0, row = 0;
};
bool PlaceSample(const LogAxes& axes, double kpa, double rpm, SamplePlace& place);

// The four cells around a place and their shares (summing to 1).
struct CellShares {
  int32_t column[2], row[2];
  float weight[2][2];  // [column][row] of the pair
};
CellShares SharesOf(const SamplePlace& place, int32_t columns, int32_t rows);

// A map value at a place, interpolated as the engine does between the four cells.
double ValueAt(const HexTable& table, const SamplePlace& place);

// Which samples count for a map: the low cam's maps take samples on the low
// cam, the high cam's on the high one; a log without a cam column counts every
// sample for both.
bool CountsFor(const Datalog& log, int64_t sample, TableNumber number);
bool IsHighCamTable(TableNumber number);

// Per-cell sums over the samples that count for a map.
struct CellStats {
  int32_t columns = 0, rows = 0;
  double weight[kMaxTableSize][kMaxTableSize] = {};  // [column][row]: samples' shares
  double sum[kMaxTableSize][kMaxTableSize] = {};     // of the column asked, weighted
  int64_t placed = 0;   // samples placed on the map
  int64_t outside = 0;  // samples with no speed or pressure within the limits above
};

// The hit count of each cell: the sum of the shares of the samples placed
// there, so a sample on a cell counts 1 there and one between four cells a
// part in each; over the whole map they sum to the samples placed.
void CountHits(const Datalog& log, const HexTable& table, TableNumber number, CellStats& stats);
// Hit counts and the weighted sum of `column`'s values (samples with no value
// there count in neither): a cell's mean is sum / weight.
void CellMeans(const Datalog& log, const HexTable& table, TableNumber number, int32_t column,
               CellStats& stats);

// A cell with fewer (weighted) samples than this keeps its value, unless the user says otherwise.
constexpr int32_t kDefaultMinSamples = 10;

// What the fuel correction asks.
struct CorrectionSettings {
  int32_t minSamples = kDefaultMinSamples;
  double limitPercent = 15;     // a pass changes a cell by at most this much either way
  double targetAfr = 14.7;      // the one target, without a target table
  bool useTargetTable = false;  // target[c][r] per cell instead
  float target[kMaxTableSize][kMaxTableSize] = {};
  // Samples left out: throttle moving faster than this (percent per second)
  // or the cam changing over,
  // coolant below this (degrees Celsius), mixture outside the sensor's range.
  double maxThrottleRate = 80;
  // and for this long after it: the wideband still reads the transient's mixture.
  double transientHoldSeconds = 0.5;
  double minCoolant = 70;
  double sensorLowAfr = 9.0, sensorHighAfr = 20.0;
  // A log without a time column is taken to be sampled at this rate.
  double samplesPerSecond = 50;
};

struct CorrectionResult {
  int32_t columns = 0, rows = 0;
  float suggested[kMaxTableSize][kMaxTableSize] = {};  // the current value where none is suggested
  bool enough[kMaxTableSize][kMaxTableSize] = {};      // the cell had enough samples
  bool limited[kMaxTableSize][kMaxTableSize] = {};     // held at the limit of one pass
  double weight[kMaxTableSize][kMaxTableSize] = {};
  int64_t used = 0;        // samples that went into the correction
  int64_t transient = 0;   // left out: throttle moving too fast, the cam changing over
  int64_t cold = 0;        // left out: coolant too cold
  int64_t sensor = 0;      // left out: mixture outside the sensor's range, or no mixture
  int64_t outside = 0;     // left out: no speed or pressure within the limits
  int32_t cellsWithEnough = 0;
  int32_t withinNoise = 0;  // of those, cells whose change lay within their estimate's noise: kept
};

// For each cell with at least minSamples samples: the suggested value is the
// weighted mean, over its samples, of the fuel the engine ran at each sample
// (the map interpolated there) times measured AFR / target AFR, held within
// limitPercent of the current value. A change within twice the standard error
// of the cell's own estimate is not made (the cell keeps its value). False, with `reason`, when the log has no
// speed, pressure or mixture column or `table` has no axes.
bool ComputeCorrection(const Datalog& log, const HexTable& table, TableNumber number,
                       const CorrectionSettings& settings, CorrectionResult& result,
                       const char*& reason);

}  // namespace korvanel
