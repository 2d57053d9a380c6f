// The map encodings: pressure and rpm axis labels, ignition and fuel cell
// decoding, and encoding of edited values back into the image.
#include "rom/map_codecs.h"

#include <cmath>
#include <cstdio>

#include "script/number_text.h"
#include "rom/rom_image.h"
#include "rom/session.h"
#include "script/script_engine.h"
#include "table/hex_table.h"
#include "table/number_print.h"

namespace korvanel {

namespace {

// The largest byte, and the number of steps a byte holds above 0.
constexpr int32_t kByteSteps = 255;

// An axis byte of the session's image; a zero anywhere but in the first
// position stands for 255.
int32_t AxisByte(const Session& session, int32_t address, int32_t index) {
  int32_t b = session.image.ReadByte(int64_t{address} + index);
  return (b == 0 && index != 0) ? kByteSteps : b;
}

// The pressure axis. A byte b reads k = 1750 b / 255 on the sensor's scale,
// multiplied by the scripts' scale and by 4/7 into e, the absolute pressure in
// millibars; 1000 millibars is the atmosphere, where vacuum ends and boost begins.
constexpr int32_t kSensorSpan = 1750;
// The double nearest 4/7, a little below it.
constexpr double kFourSevenths = 0.5714285714285714;
constexpr int32_t kAtmosphereMillibars = 1000;
// Boost in psi above the atmosphere: e * 0.0147 - 14.7; vacuum in inches of
// mercury below it: (1000 - e) * 0.01 * 2.954. The first three are single
// precision, 0.01 a double; they decide the second decimal at many points
// (e = 1050 gives 0.74, not 0.73).
constexpr float kPsiPerMillibar = 0.0147f;
constexpr float kAtmospherePsi = 14.7f;
constexpr double kHundredth = 0.01;
constexpr float kInchesOfMercuryPerHundredMillibars = 2.954f;

// The low cam's rpm axis: the low six bits of a byte are a mantissa with an
// implied 64, the top two a binary exponent; a mantissa step is 7.815 rpm,
// counted in thousandths. The high cam's axis is linear, 35.2 rpm a step.
constexpr int32_t kMantissaSteps = 64;
constexpr int32_t kLowCamThousandthRpmPerStep = 7815;
constexpr int32_t kThousandths = 1000;
constexpr double kHighCamRpmPerStep = 35.2;

// The rpm axis and map questions of one cam.
struct CamQuestions {
  const char* rpmAxis;
  const char* ignitionMap;
  const char* fuelMap;
  const char* columns;
  const char* rows;
};
constexpr CamQuestions kLowCam{"getlorpm", "getloign", "getlofuel", "getlofuelx", "getlofuely"};
constexpr CamQuestions kHighCam{"gethirpm", "gethiign", "gethifuel", "gethifuelx", "gethifuely"};

// Ignition cells are quarter degrees, byte 24 standing for 0 degrees:
// (byte - 24) / 4, from -6 (byte 0) to 57.75 (byte 255).
constexpr int32_t kIgnitionZeroByte = 24;
constexpr int32_t kIgnitionStepsPerDegree = 4;
constexpr double kIgnitionDegreesPerStep = 0.25;
static_assert(kIgnitionLowest == -static_cast<float>(kIgnitionZeroByte) / kIgnitionStepsPerDegree);
static_assert(kIgnitionHighest ==
              static_cast<float>(kByteSteps - kIgnitionZeroByte) / kIgnitionStepsPerDegree);

// Fuel cells are quarter units: cell * multiplier / 4. A column's multiplier
// byte covers 255 cell steps each; the multiplier 255 itself is never chosen.
constexpr int32_t kFuelStepsPerUnit = 4;
constexpr double kFuelUnitsPerStep = 0.25;
constexpr int64_t kLargestScaledFuel = int64_t{kHighestMultiplier} * kByteSteps;  // 64,770
static_assert(kFuelHighest * kFuelStepsPerUnit == kLargestScaledFuel);

// The stride and the multiplier row come from the scripts, not the table:
// they differ once a script has resized the table.
FuelLayout AskFuelLayout(Session& session, const CamQuestions& cam) {
  FuelLayout layout;
  layout.map = AskWhole(session, cam.fuelMap);
  layout.columns = AskWhole(session, cam.columns);
  layout.rows = AskWhole(session, cam.rows);
  return layout;
}

double FuelDecode(Session& session, const CamQuestions& cam, int32_t column, int32_t row) {
  const FuelLayout layout = AskFuelLayout(session, cam);
  const RomImage& image = session.image;
  int32_t multiplier = image.ReadByte(layout.Multiplier(column));
  int32_t cell = image.ReadByte(layout.Cell(column, row));
  return cell * multiplier * kFuelUnitsPerStep;
}

void IgnitionEncode(Session& session, const CamQuestions& cam, const float* values,
                    int32_t columns, int32_t rows) {
  int64_t map = AskWhole(session, cam.ignitionMap);
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      float v = values[c * kMaxTableSize + r];
      // A byte holds -6 to 57.75: values beyond are stored as the nearest end
      // rather than wrapping; a value that is no number is stored as the lowest.
      if (!(v >= kIgnitionLowest)) v = kIgnitionLowest;
      if (v > kIgnitionHighest) v = kIgnitionHighest;
      int32_t byte =
          static_cast<int32_t>(static_cast<double>(v) * kIgnitionStepsPerDegree + kIgnitionZeroByte);
      session.image.WriteByte(map + int64_t{r} * columns + c, static_cast<uint8_t>(byte));
    }
  }
}

// The cell byte of a fuel value under a multiplier: rounded down to a step of
// multiplier / 4, kept within the byte (negative values and NaN give 0).
uint8_t FuelByte(float value, int32_t multiplier) {
  double scaled = static_cast<double>(value) * kFuelStepsPerUnit / multiplier;
  if (!(scaled >= 0)) return 0;
  if (scaled >= kByteSteps) return kByteSteps;
  return static_cast<uint8_t>(scaled);
}

// Whether every cell of a column is exactly what the bytes stored for it
// decode to (at the place this encoder writes them). Such a column is left as
// it is, multiplier included: encoding it anew could choose a smaller
// multiplier and round its cells down, a change nobody made.
bool ColumnIsStored(const RomImage& image, const float* column, const FuelLayout& layout,
                    int32_t c) {
  const int32_t multiplier = image.ReadByte(layout.Multiplier(c));
  for (int32_t r = 0; r < layout.rows; ++r) {
    const int32_t cell = image.ReadByte(layout.Cell(c, r));
    if (column[r] != static_cast<float>(cell * multiplier * kFuelUnitsPerStep)) return false;
  }
  return true;
}

void FuelEncode(Session& session, const CamQuestions& cam, const float* values, int32_t columns,
                int32_t rows) {
  // The encoder lays the map out by the table's own sizes.
  const FuelLayout layout{AskWhole(session, cam.fuelMap), columns, rows};
  RomImage& image = session.image;
  for (int32_t c = 0; c < columns; ++c) {
    const float* column = values + c * kMaxTableSize;
    if (ColumnIsStored(image, column, layout, c)) continue;
    const int32_t multiplier = FuelColumnMultiplier(column, rows);
    for (int32_t r = 0; r < rows; ++r)
      image.WriteByte(layout.Cell(c, r), FuelByte(column[r], multiplier));
    image.WriteByte(layout.Multiplier(c), static_cast<uint8_t>(multiplier));
  }
}

// Labels are formatted into the caller's label.
const char* Format(AxisLabel& out, const char* format, double value) {
  PrintNumber(out.text, AxisLabel::kCapacity, format, value);
  return out.text;
}

const char* FormatWhole(AxisLabel& out, int32_t value) {
  std::snprintf(out.text, AxisLabel::kCapacity, "%d", value);
  return out.text;
}

}  // namespace

double PressureLabelValue(int32_t b, double s, bool& psi) {
  int32_t k = kSensorSpan * b / kByteSteps;
  // The product is carried in extended precision: with 4/7 a little low,
  // k = 1750 with s = 1 gives 999, not 1000.
  long double product = static_cast<long double>(k) * s * static_cast<long double>(kFourSevenths);
  int32_t e = TruncateToInt32(product);
  // Compared unsigned: a negative e counts as large, as boost.
  psi = static_cast<uint32_t>(e) >= static_cast<uint32_t>(kAtmosphereMillibars);
  if (psi) return static_cast<double>(static_cast<long double>(e) * kPsiPerMillibar - kAtmospherePsi);
  return static_cast<double>(static_cast<long double>(kHundredth) * (kAtmosphereMillibars - e) *
                             kInchesOfMercuryPerHundredMillibars);
}

int32_t LowCamRpm(int32_t b) {
  int32_t m = (kMantissaSteps + b % kMantissaSteps) << (b / kMantissaSteps);
  return m * kLowCamThousandthRpmPerStep / kThousandths;
}

int32_t HighCamRpm(int32_t b) { return static_cast<int32_t>(b * kHighCamRpmPerStep); }

const char* PressureLabel(Session* session, int32_t column, AxisLabel& out) {
  out.psi = false;
  if (column == -1) return "in/Hg";
  int32_t axis = AskWhole(*session, "getmapscl");
  double scale = HostCall(*session, "getmapsen");
  double value = PressureLabelValue(AxisByte(*session, axis, column), scale, out.psi);
  return Format(out, "%2.2f", value);
}

const char* LowCamRpmLabel(Session* session, int32_t row, AxisLabel& out) {
  out.psi = false;
  if (row == -1) return "RPM";
  return FormatWhole(out, LowCamRpm(AxisByte(*session, AskWhole(*session, kLowCam.rpmAxis), row)));
}

const char* HighCamRpmLabel(Session* session, int32_t row, AxisLabel& out) {
  out.psi = false;
  if (row == -1) return "RPM";
  return FormatWhole(out, HighCamRpm(AxisByte(*session, AskWhole(*session, kHighCam.rpmAxis), row)));
}

double IgnitionDecode(Session*, int32_t, int32_t, int32_t, int32_t, float raw) {
  return (static_cast<double>(raw) - kIgnitionZeroByte) * kIgnitionDegreesPerStep;
}

double LowFuelDecode(Session* session, int32_t column, int32_t row, int32_t, int32_t, float) {
  return FuelDecode(*session, kLowCam, column, row);
}

double HighFuelDecode(Session* session, int32_t column, int32_t row, int32_t, int32_t, float) {
  return FuelDecode(*session, kHighCam, column, row);
}

void AddValue(float* cell, int32_t, int32_t, int32_t, int32_t, float amount) {
  *cell = *cell + amount;
}

void MultiplyValue(float* cell, int32_t, int32_t, int32_t, int32_t, float factor) {
  *cell = *cell * factor;
}

void LowIgnitionEncode(Session* session, const float* values, int32_t columns, int32_t rows) {
  IgnitionEncode(*session, kLowCam, values, columns, rows);
}

void HighIgnitionEncode(Session* session, const float* values, int32_t columns, int32_t rows) {
  IgnitionEncode(*session, kHighCam, values, columns, rows);
}

void LowFuelEncode(Session* session, const float* values, int32_t columns, int32_t rows) {
  FuelEncode(*session, kLowCam, values, columns, rows);
}

void HighFuelEncode(Session* session, const float* values, int32_t columns, int32_t rows) {
  FuelEncode(*session, kHighCam, values, columns, rows);
}

int32_t FuelColumnMultiplier(const float* column, int32_t rows) {
  float largest = 0;
  for (int32_t r = 0; r < rows; ++r)
    if (column[r] > largest) largest = column[r];  // NaN never raises it
  // A column too large for any multiplier gets the largest one and its cells
  // are capped, instead of overflowing their bytes under multiplier 1.
  long double scaled = static_cast<long double>(largest) * kFuelStepsPerUnit;
  if (scaled > kLargestScaledFuel) return kHighestMultiplier;
  int32_t k = MultiplierFor(static_cast<int64_t>(scaled));
  return k == 0 ? 1 : k;
}

int32_t StoredFuelMultiplier(const HexTable& table, int32_t column) {
  FuelLayout layout;
  if (!DecodedFuelLayout(table, layout)) return 0;
  return table.area.ReadByte(layout.Multiplier(column));
}

bool DecodedFuelLayout(const HexTable& table, FuelLayout& layout) {
  if (table.session == nullptr) return false;
  if (table.codec.DecodeCell == LowFuelDecode) layout = AskFuelLayout(*table.session, kLowCam);
  else if (table.codec.DecodeCell == HighFuelDecode) layout = AskFuelLayout(*table.session, kHighCam);
  else return false;
  return true;
}

int32_t MultiplierFor(int64_t n) {
  if (n <= 0 || n > kLargestScaledFuel) return 0;
  return static_cast<int32_t>((n + kByteSteps - 1) / kByteSteps);
}

void InstallTableCodecs(Session& session) {
  struct Setup {
    TableNumber table;
    TableCodec codec;
    float rangeMin, rangeMax;
  };
  // The values the colour ramp spans: degrees of ignition, units of fuel.
  constexpr float kIgnitionColourLow = -6, kIgnitionColourHigh = 55;
  constexpr float kFuelColourLow = 0, kFuelColourHigh = 1000;
  const Setup setups[kTableCount] = {
      {kIgnLo, {PressureLabel, LowCamRpmLabel, IgnitionDecode, AddValue, MultiplyValue, LowIgnitionEncode}, kIgnitionColourLow, kIgnitionColourHigh},
      {kIgnHi, {PressureLabel, HighCamRpmLabel, IgnitionDecode, AddValue, MultiplyValue, HighIgnitionEncode}, kIgnitionColourLow, kIgnitionColourHigh},
      {kFuelLo, {PressureLabel, LowCamRpmLabel, LowFuelDecode, AddValue, MultiplyValue, LowFuelEncode}, kFuelColourLow, kFuelColourHigh},
      {kFuelHi, {PressureLabel, HighCamRpmLabel, HighFuelDecode, AddValue, MultiplyValue, HighFuelEncode}, kFuelColourLow, kFuelColourHigh},
  };
  // Blue for low values, red for high ones.
  constexpr Rgb kLowColour{64, 64, 255}, kHighColour{255, 64, 64};
  for (const Setup& setup : setups) {
    HexTable& table = session.tables.tables[setup.table];
    table.SetCodec(setup.codec);
    table.SetColourRange(setup.rangeMin, setup.rangeMax, kLowColour.red, kLowColour.green,
                         kLowColour.blue, kHighColour.red, kHighColour.green, kHighColour.blue);
  }
}

}  // namespace korvanel
