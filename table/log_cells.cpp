// Placing log samples on a map's cells, counting them, and the fuel correction from measured mixture.
#include "table/log_cells.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "script/number_text.h"
#include "table/grid_text.h"

namespace korvanel {

namespace {

// A pressure label as kPa absolute: psi above the atmosphere, or inches of
// mercury below it, as the label's unit says; NaN for a label that is no number.
double LabelKpa(const char* label, bool psi) {
  if (!label) return NAN;
  float value = 0;
  const char* reason = "";
  if (!ReadCellNumber(label, std::strlen(label), false, value, reason)) return NAN;
  return ToKpaAbsolute(value, psi ? PressureUnit::PsiGauge : PressureUnit::InHgVacuum);
}

// Rises or falls strictly from the first entry to the last.
bool Ordered(const double* axis, int32_t count) {
  if (count < 2) return true;
  const bool rising = axis[1] > axis[0];
  for (int32_t i = 1; i < count; ++i) {
    if (!std::isfinite(axis[i]) || !std::isfinite(axis[i - 1])) return false;
    if (rising ? !(axis[i] > axis[i - 1]) : !(axis[i] < axis[i - 1])) return false;
  }
  return true;
}

// The fractional index of `value` on an ordered axis, held within its ends.
float OrderedPlace(const double* axis, int32_t count, double value) {
  if (count < 2) return 0;
  const bool rising = axis[count - 1] > axis[0];
  auto below = [rising](double a, double b) { return rising ? a < b : a > b; };
  if (!below(axis[0], value)) return 0;
  if (!below(value, axis[count - 1])) return static_cast<float>(count - 1);
  int32_t low = 0, high = count - 1;  // axis[low] below value, value not below axis[high]
  while (high - low > 1) {
    const int32_t middle = (low + high) / 2;
    if (below(axis[middle], value)) low = middle;
    else high = middle;
  }
  const double t = (value - axis[low]) / (axis[high] - axis[low]);
  return static_cast<float>(low + t);
}

// The index of the entry nearest to `value`, the first of equals.
float NearestPlace(const double* axis, int32_t count, double value) {
  int32_t best = 0;
  for (int32_t i = 1; i < count; ++i)
    if (std::fabs(axis[i] - value) < std::fabs(axis[best] - value)) best = i;
  return static_cast<float>(best);
}

float AxisPlace(const double* axis, int32_t count, bool ordered, double value) {
  return ordered ? OrderedPlace(axis, count, value) : NearestPlace(axis, count, value);
}

bool InLimits(double kpa, double rpm) {
  return rpm >= kLowestLogSpeed && rpm <= kHighestLogSpeed && kpa > kLowestLogPressure &&
         kpa <= kHighestLogPressure;
}

// Adds a sample's shares (times `value` into the sums, unless `sums` is nullptr).
void AddShares(const CellShares& shares, double value, CellStats& stats, bool sums) {
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const float w = shares.weight[i][j];
      if (w <= 0) continue;
      stats.weight[shares.column[i]][shares.row[j]] += w;
      if (sums) stats.sum[shares.column[i]][shares.row[j]] += w * value;
    }
}

// The walk over the samples that count for a map, placed; `column` < 0 asks
// for hit counts alone.
void Gather(const Datalog& log, const HexTable& table, TableNumber number, int32_t column,
            CellStats& stats) {
  stats = CellStats{};
  const LogAxes axes = LogAxesOf(table);
  stats.columns = axes.columns;
  stats.rows = axes.rows;
  const LogMapping& mapping = log.mapping;
  if (axes.columns == 0 || axes.rows == 0 || !mapping.Has(LogChannel::Speed) ||
      !mapping.Has(LogChannel::Pressure))
    return;
  const float* values = column >= 0 && column < log.Columns() ? log.Column(column) : nullptr;
  for (int64_t i = 0; i < log.Samples(); ++i) {
    if (!CountsFor(log, i, number)) continue;
    SamplePlace place;
    if (!PlaceSample(axes, log.ChannelValue(LogChannel::Pressure, i),
                     log.ChannelValue(LogChannel::Speed, i), place)) {
      ++stats.outside;
      continue;
    }
    if (values && !std::isfinite(values[i])) continue;
    ++stats.placed;
    AddShares(SharesOf(place, axes.columns, axes.rows), values ? values[i] : 0.0, stats, values != nullptr);
  }
}

double Clamp(double v, double low, double high) { return v < low ? low : (v > high ? high : v); }

// The sums of the least-squares fit of cell values to the fuel each sample
// needed: with[c][r][i][j] couples cell (c, r) with cell (c + i - 1, r + j - 1).
struct Coupling {
  double with[kMaxTableSize][kMaxTableSize][3][3];
  double rhs[kMaxTableSize][kMaxTableSize];
  // For each cell's spread: the sums of w, w squared, w q and w q squared of
  // q = measured / target, the share by which its samples' mixture was off.
  double squares[kMaxTableSize][kMaxTableSize];
  double ratio[kMaxTableSize][kMaxTableSize];
  double ratioSquares[kMaxTableSize][kMaxTableSize];
};

// How many standard errors of a cell's own estimate a change must exceed to
// be made: a smaller one is the noise of this drive, and a second pass over a
// corrected map must not chase it.
constexpr double kDeadBandErrors = 2.0;

// Sweeps of the fit, and how strongly a cell is held to its start (a share of
// its own coupling), so that a cell whose samples lie mostly at its
// neighbours' corners cannot run away.
constexpr int kFitSweeps = 200;
constexpr double kFitHold = 0.1;

// Solves, for the cells marked `free`, the cell values whose interpolation at
// every sample best matches what the sample needed (the others stay as they
// are), by Gauss-Seidel sweeps over the normal equations, which are symmetric
// and positive definite; each free cell starts at its own weighted mean.
// Where a cell's samples lie around it on all sides this is that mean; at the
// edge of what the drive covered it is not biased toward the samples' side.
void FitCells(const Coupling& k, const bool (&free)[kMaxTableSize][kMaxTableSize], int32_t columns,
              int32_t rows, double (&value)[kMaxTableSize][kMaxTableSize]) {
  double start[kMaxTableSize][kMaxTableSize];
  std::memcpy(start, value, sizeof start);
  for (int sweep = 0; sweep < kFitSweeps; ++sweep) {
    double largest = 0;
    for (int32_t c = 0; c < columns; ++c)
      for (int32_t r = 0; r < rows; ++r) {
        if (!free[c][r]) continue;
        const double self = k.with[c][r][1][1];
        if (!(self > 0)) continue;
        const double hold = kFitHold * self;
        double rest = k.rhs[c][r] + hold * start[c][r];
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1) continue;
            const int32_t nc = c + i - 1, nr = r + j - 1;
            if (nc < 0 || nr < 0 || nc >= columns || nr >= rows) continue;
            rest -= k.with[c][r][i][j] * value[nc][nr];
          }
        const double next = rest / (self + hold);
        largest = std::max(largest, std::fabs(next - value[c][r]));
        value[c][r] = next;
      }
    if (largest < 1e-6) break;
  }
}

}  // namespace

LogAxes LogAxesOf(const HexTable& table) {
  LogAxes axes;
  if (!table.codec.ColumnLabel || !table.codec.RowLabel) return axes;
  const int32_t columns = table.columns < kMaxTableSize ? table.columns : kMaxTableSize;
  const int32_t rows = table.rows < kMaxTableSize ? table.rows : kMaxTableSize;
  if (columns <= 0 || rows <= 0) return axes;
  for (int32_t c = 0; c < columns; ++c) {
    AxisLabel label;
    const char* text = table.ColumnLabelText(c, label);
    axes.pressure[c] = LabelKpa(text, label.psi);
  }
  for (int32_t r = 0; r < rows; ++r) {
    AxisLabel label;
    const char* text = table.RowLabelText(r, label);
    axes.speed[r] = static_cast<double>(LeadingWhole(text ? text : ""));
  }
  axes.columns = columns;
  axes.rows = rows;
  axes.pressureOrdered = Ordered(axes.pressure, columns);
  axes.speedOrdered = Ordered(axes.speed, rows);
  return axes;
}

bool PlaceSample(const LogAxes& axes, double kpa, double rpm, SamplePlace& place) {
  if (axes.columns == 0 || axes.rows == 0 || !InLimits(kpa, rpm)) return false;
  place.column = AxisPlace(axes.pressure, axes.columns, axes.pressureOrdered, kpa);
  place.row = AxisPlace(axes.speed, axes.rows, axes.speedOrdered, rpm);
  return true;
}

CellShares SharesOf(const SamplePlace& place, int32_t columns, int32_t rows) {
  CellShares shares;
  auto split = [](float at, int32_t count, int32_t* index, float* share) {
    int32_t low = static_cast<int32_t>(std::floor(at));
    if (low < 0) low = 0;
    if (low > count - 1) low = count - 1;
    const int32_t high = low + 1 < count ? low + 1 : low;
    float t = at - static_cast<float>(low);
    if (high == low || t < 0) t = 0;
    if (t > 1) t = 1;
    index[0] = low;
    index[1] = high;
    share[0] = 1 - t;
    share[1] = high == low ? 0 : t;
  };
  float wc[2], wr[2];
  split(place.column, columns, shares.column, wc);
  split(place.row, rows, shares.row, wr);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) shares.weight[i][j] = wc[i] * wr[j];
  return shares;
}

double ValueAt(const HexTable& table, const SamplePlace& place) {
  const CellShares shares = SharesOf(place, table.columns, table.rows);
  double value = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (shares.weight[i][j] > 0) value += shares.weight[i][j] * table.GetValue(shares.column[i], shares.row[j]);
  return value;
}

bool IsHighCamTable(TableNumber number) { return number == kFuelHi || number == kIgnHi; }

bool CountsFor(const Datalog& log, int64_t sample, TableNumber number) {
  if (!log.mapping.Has(LogChannel::CamStage)) return true;
  return log.HighCam(sample) == IsHighCamTable(number);
}

void CountHits(const Datalog& log, const HexTable& table, TableNumber number, CellStats& stats) {
  Gather(log, table, number, -1, stats);
}

void CellMeans(const Datalog& log, const HexTable& table, TableNumber number, int32_t column,
               CellStats& stats) {
  Gather(log, table, number, column, stats);
}

bool ComputeCorrection(const Datalog& log, const HexTable& table, TableNumber number,
                       const CorrectionSettings& settings, CorrectionResult& result,
                       const char*& reason) {
  result = CorrectionResult{};
  const LogMapping& mapping = log.mapping;
  reason = "";
  if (!mapping.Has(LogChannel::Speed)) reason = "the log has no engine speed column";
  else if (!mapping.Has(LogChannel::Pressure)) reason = "the log has no pressure column";
  else if (!mapping.Has(LogChannel::Mixture)) reason = "the log has no mixture column";
  if (reason[0] != '\0') return false;
  const LogAxes axes = LogAxesOf(table);
  if (axes.columns == 0 || axes.rows == 0) {
    reason = "the map has no axes to place samples on";
    return false;
  }
  result.columns = axes.columns;
  result.rows = axes.rows;
  // The normal equations of the fit below: each cell's coupling with itself
  // and its eight neighbours, and its right-hand side.
  static Coupling coupling;
  coupling = Coupling{};
  const bool hasThrottle = mapping.Has(LogChannel::Throttle);
  const bool hasTime = mapping.Has(LogChannel::Time);
  const bool hasCoolant = mapping.Has(LogChannel::Coolant);
  const bool hasCam = mapping.Has(LogChannel::CamStage);
  const double interval = settings.samplesPerSecond > 0 ? 1.0 / settings.samplesPerSecond : 0.02;
  double previousThrottle = NAN, previousTime = NAN, holdUntil = -INFINITY;
  for (int64_t i = 0; i < log.Samples(); ++i) {
    // The throttle's rate over the log's own order, whichever map the sample
    // counts for; a time that does not move forward (a restarted log) gives no rate.
    // A throttle moving fast, or the cam changing over, steps the fuelling;
    // the samples then and for the hold after it are transients.
    const double time = hasTime ? log.ChannelValue(LogChannel::Time, i) : static_cast<double>(i) * interval;
    const double dt = time - previousTime;
    if (dt < 0) holdUntil = -INFINITY;  // the clock restarted
    if (hasThrottle) {
      const double throttle = log.ChannelValue(LogChannel::Throttle, i);
      if (std::isfinite(throttle) && std::isfinite(previousThrottle) && dt > 0 &&
          std::fabs(throttle - previousThrottle) / dt > settings.maxThrottleRate)
        holdUntil = time + settings.transientHoldSeconds;
      previousThrottle = throttle;
    }
    if (hasCam && i > 0 && log.HighCam(i) != log.HighCam(i - 1)) holdUntil = time + settings.transientHoldSeconds;
    previousTime = time;
    const bool transient = (hasThrottle || hasCam) && time <= holdUntil;
    if (!CountsFor(log, i, number)) continue;
    SamplePlace place;
    if (!PlaceSample(axes, log.ChannelValue(LogChannel::Pressure, i),
                     log.ChannelValue(LogChannel::Speed, i), place)) {
      ++result.outside;
      continue;
    }
    if (transient) {
      ++result.transient;
      continue;
    }
    if (hasCoolant) {
      const double coolant = log.ChannelValue(LogChannel::Coolant, i);
      if (!(coolant >= settings.minCoolant)) {
        ++result.cold;
        continue;
      }
    }
    const double afr = log.ChannelValue(LogChannel::Mixture, i);
    if (!(afr >= settings.sensorLowAfr && afr <= settings.sensorHighAfr)) {
      ++result.sensor;
      continue;
    }
    const CellShares shares = SharesOf(place, axes.columns, axes.rows);
    double target = settings.targetAfr;
    if (settings.useTargetTable) {
      target = 0;
      for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
          target += shares.weight[a][b] * settings.target[shares.column[a]][shares.row[b]];
    }
    if (!(target > 0)) {
      ++result.sensor;
      continue;
    }
    // The fuel this sample's mixture was made with, and what it needed.
    const double needed = ValueAt(table, place) * afr / target;
    if (!std::isfinite(needed)) {
      ++result.sensor;
      continue;
    }
    ++result.used;
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) {
        const double w = shares.weight[a][b];
        if (w <= 0) continue;
        const int32_t c = shares.column[a], r = shares.row[b];
        result.weight[c][r] += w;
        coupling.rhs[c][r] += w * needed;
        coupling.squares[c][r] += w * w;
        coupling.ratio[c][r] += w * (afr / target);
        coupling.ratioSquares[c][r] += w * (afr / target) * (afr / target);
        for (int a2 = 0; a2 < 2; ++a2)
          for (int b2 = 0; b2 < 2; ++b2)
            coupling.with[c][r][shares.column[a2] - c + 1][shares.row[b2] - r + 1] += w * shares.weight[a2][b2];
      }
  }

  // The cells that are fitted; the others keep their values and enter the
  // fit as they are.
  double value[kMaxTableSize][kMaxTableSize] = {};
  bool fitted[kMaxTableSize][kMaxTableSize] = {};
  for (int32_t c = 0; c < axes.columns; ++c)
    for (int32_t r = 0; r < axes.rows; ++r) {
      value[c][r] = table.GetValue(c, r);
      result.suggested[c][r] = static_cast<float>(value[c][r]);
      if (result.weight[c][r] >= settings.minSamples && result.weight[c][r] > 0) {
        result.enough[c][r] = true;
        ++result.cellsWithEnough;
      }
      // Every cell with samples is fitted, though only those with enough are
      // changed: a neighbour held at a wrong value would otherwise bend the
      // fit of the cells beside it. A start near the answer: the weighted
      // mean of what its samples needed.
      fitted[c][r] = result.weight[c][r] > 0;
      if (fitted[c][r]) value[c][r] = coupling.rhs[c][r] / result.weight[c][r];
    }
  FitCells(coupling, fitted, axes.columns, axes.rows, value);

  const double limit = Clamp(settings.limitPercent, 0, 100) / 100.0;
  for (int32_t c = 0; c < axes.columns; ++c)
    for (int32_t r = 0; r < axes.rows; ++r) {
      if (!result.enough[c][r]) continue;
      const double current = table.GetValue(c, r);
      const double wanted = value[c][r];
      const double low = current * (1 - limit), high = current * (1 + limit);
      const double held = Clamp(wanted, current >= 0 ? low : high, current >= 0 ? high : low);
      result.limited[c][r] = held != wanted;
      result.suggested[c][r] = static_cast<float>(held);
      // The standard error of the fitted value, as a share of it: the spread
      // of the samples' shares over the root of the cell's own coupling (a
      // cell whose samples lie mostly at its neighbours is the less sure).
      const double w = result.weight[c][r];
      const double mean = coupling.ratio[c][r] / w;
      const double spread = std::sqrt(std::max(0.0, coupling.ratioSquares[c][r] / w - mean * mean));
      const double error = coupling.squares[c][r] > 0 ? spread / std::sqrt(coupling.squares[c][r]) : 0;
      if (current != 0 && std::fabs(held / current - 1) < kDeadBandErrors * error) {
        result.suggested[c][r] = static_cast<float>(current);
        result.limited[c][r] = false;
        ++result.withinNoise;
      }
    }
  return true;
}

}  // namespace korvanel
