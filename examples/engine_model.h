// A small engine model for datalogs without an engine: a "true" fuel
// requirement over manifold pressure and engine speed, a drive that sweeps
// both with noise, and a wideband reading made from the fuel the map gave
// against that truth, with noise and the sensor's lag. The demo's drive log
// and the tests of the fuel correction are made with it.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace engine_model {

// The ratio the truth is the fuel for: a cell holding the truth makes the
// engine run at exactly this mixture.
constexpr double kTargetAfr = 14.7;

// The range the drive sweeps: within the demo maps' axes (31 to 163 kPa,
// 703 to 8201 rpm), so that no sample lies beyond a map's edge.
constexpr double kLowKpa = 33, kHighKpa = 160;
constexpr double kLowRpm = 750, kHighRpm = 8000;
// The high cam takes over above this speed and hands back below the lower one.
constexpr double kCamOnRpm = 5300, kCamOffRpm = 5000;

// The fuel the engine needs at a point, in map units: the demo maps' shape
// (over each cam's own speed range), with a smooth departure of up to about
// 11 % that a correction must find.
inline double TrueFuel(double kpa, double rpm, bool highCam) {
  const double load = (kpa - 31.3) / (163.2 - 31.3);
  const double speed = highCam ? (rpm - 2499) / (8201 - 2499) : (rpm - 703) / (6377 - 703);
  const double base = 120 + 520 * load + 160 * speed + 60 * load * speed;
  const double departure = 0.09 * std::sin(2.3 * load + 0.7) * std::cos(1.9 * speed - 0.4) +
                           (highCam ? 0.02 : -0.02);
  return base * (highCam ? 1.12 : 1.0) * (1 + departure);
}

// A deterministic noise source, the same on every system.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1) {}
  double Uniform() {  // 0 to 1
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state & 0xFFFFFF) / double(0x1000000);
  }
  double Normal() {  // mean 0, deviation 1
    double sum = 0;
    for (int i = 0; i < 12; ++i) sum += Uniform();
    return sum - 6;
  }

 private:
  uint32_t state;
};

struct Sample {
  double time, rpm, kpa, throttle, coolant, afr;
  bool highCam;
};

struct DriveSettings {
  int64_t samples = 12000;
  double rate = 50;          // samples a second
  uint32_t seed = 1;
  double afrNoise = 0.08;    // deviation of the wideband's reading
  double lagSeconds = 0.05;  // the wideband's time constant
  double warmUpSeconds = 40; // coolant rises from 20 to 88 degrees over this time
  bool blips = true;         // now and then a quick stab of the throttle, with a lean spike
};

inline double Triangle(double t, double period) {
  const double phase = std::fmod(t / period, 1.0);
  return phase < 0.5 ? 2 * phase : 2 - 2 * phase;
}

// A drive: speed and pressure sweep in two triangle waves of unrelated
// periods, so that their path covers the whole map over a few minutes; the
// wideband reads kTargetAfr x truth / fuel given, through its lag and noise.
// `fuelAt(kpa, rpm, highCam)` is the fuel the map gives there (interpolated
// between its cells, as the engine does).
template <typename FuelAt>
std::vector<Sample> Drive(const DriveSettings& settings, FuelAt fuelAt) {
  std::vector<Sample> drive;
  drive.reserve(static_cast<size_t>(settings.samples));
  Noise noise(settings.seed);
  bool highCam = false;
  double lagged = kTargetAfr;
  const double dt = 1.0 / settings.rate;
  double blipLeft = 0;
  for (int64_t i = 0; i < settings.samples; ++i) {
    Sample s{};
    s.time = static_cast<double>(i) * dt;
    // The pressure wave's phase wanders, so that successive sweeps cross the
    // speed range at other pressures instead of retracing one path.
    const double load = Triangle(s.time + 2.5 * std::sin(s.time / 5.3), 7.3);
    s.rpm = kLowRpm + (kHighRpm - kLowRpm) * Triangle(s.time + 3.0, 61.3) + 15 * noise.Normal();
    s.kpa = kLowKpa + (kHighKpa - kLowKpa) * load + 0.4 * noise.Normal();
    if (s.rpm < kLowRpm) s.rpm = kLowRpm;
    if (s.rpm > kHighRpm) s.rpm = kHighRpm;
    if (s.kpa < kLowKpa) s.kpa = kLowKpa;
    if (s.kpa > kHighKpa) s.kpa = kHighKpa;
    if (s.rpm > kCamOnRpm) highCam = true;
    if (s.rpm < kCamOffRpm) highCam = false;
    s.highCam = highCam;
    s.throttle = 100 * load + 0.1 * noise.Normal();
    s.coolant = s.time < settings.warmUpSeconds ? 20 + 68 * s.time / settings.warmUpSeconds : 88;
    // What the engine burns: a cold engine gets extra fuel, a stab of the
    // throttle briefly runs lean.
    double burnt = kTargetAfr * TrueFuel(s.kpa, s.rpm, highCam) / fuelAt(s.kpa, s.rpm, highCam);
    if (s.coolant < 60) burnt *= 0.85;
    if (settings.blips && blipLeft <= 0 && noise.Uniform() < 0.004) blipLeft = 0.3;
    if (blipLeft > 0) {
      s.throttle += 35 * std::sin(3.14159 * blipLeft / 0.3);
      burnt *= 1.12;
      blipLeft -= dt;
    }
    lagged += (burnt - lagged) * (1 - std::exp(-dt / settings.lagSeconds));
    s.afr = lagged + settings.afrNoise * noise.Normal();
    drive.push_back(s);
  }
  return drive;
}

// Piecewise linear along an ascending axis, held at its ends: the place of
// `value` as a fractional index.
inline double AxisPlace(const std::vector<double>& axis, double value) {
  if (value <= axis.front()) return 0;
  if (value >= axis.back()) return static_cast<double>(axis.size() - 1);
  size_t i = 0;
  while (axis[i + 1] < value) ++i;
  return static_cast<double>(i) + (value - axis[i]) / (axis[i + 1] - axis[i]);
}

// A map as the engine reads it: cells[c][r] over ascending pressure
// (columns) and speed (rows) axes, interpolated between the four cells around a point.
struct Map {
  std::vector<double> kpa, rpm;
  std::vector<std::vector<double>> cells;  // [column][row]

  double At(double kpaValue, double rpmValue) const {
    const double x = AxisPlace(kpa, kpaValue), y = AxisPlace(rpm, rpmValue);
    const size_t c = static_cast<size_t>(x), r = static_cast<size_t>(y);
    const size_t c1 = c + 1 < kpa.size() ? c + 1 : c, r1 = r + 1 < rpm.size() ? r + 1 : r;
    const double tx = x - static_cast<double>(c), ty = y - static_cast<double>(r);
    return (cells[c][r] * (1 - tx) + cells[c1][r] * tx) * (1 - ty) +
           (cells[c][r1] * (1 - tx) + cells[c1][r1] * tx) * ty;
  }
};

}  // namespace engine_model
