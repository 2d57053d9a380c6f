// Boost map generation for the fuel and ignition tables.
#include "rom/boost_maps.h"

#include <cmath>

#include "script/number_text.h"
#include "rom/rom_image.h"
#include "rom/session.h"
#include "script/limits.h"
#include "script/script_engine.h"
#include "table/hex_table.h"

namespace korvanel {

namespace {

constexpr int32_t kFuelReferenceColumn = 8;
constexpr int32_t kIgnitionReferenceColumn = 9;
// g = scale x 4/7, but with this single-precision constant (0.5714285969...).
constexpr float kPressureFactor = 0.5714286f;
constexpr float kPsiPerUnit = 14.7f;

// The sizes the scripts give, kept within the 32 x 32 value store.
int32_t AskCount(Session& session, const char* name) {
  int32_t count = AskWhole(session, name);
  return count < 0 ? 0 : (count > kMaxTableSize ? kMaxTableSize : count);
}

struct Sizes {
  int32_t lowColumns, lowRows, highColumns, highRows;
};

Sizes AskSizes(Session& session) {
  Sizes sizes;
  sizes.lowColumns = AskCount(session, "getlofuelx");
  sizes.lowRows = AskCount(session, "getlofuely");
  sizes.highColumns = AskCount(session, "gethifuelx");
  sizes.highRows = AskCount(session, "gethifuely");
  return sizes;
}

float PressureScale(double scale) { return ToSingle(static_cast<long double>(scale) * kPressureFactor); }

// A boost column's pressure: its axis byte times g, truncated; 0 is taken as 255.
long double ColumnPressure(const RomImage& image, int32_t axis, int32_t column, float g) {
  long double pressure = std::trunc(static_cast<long double>(image.ReadByte(int64_t{axis} + column)) * g);
  return pressure == 0 ? 255 : pressure;
}

}  // namespace

void GenerateBoostFuel(Session& session, int32_t percent) {
  Sizes sizes = AskSizes(session);
  int32_t axis = AskWhole(session, "getmapscl");
  float g = PressureScale(HostCall(session, "getmapsen"));
  const RomImage& image = session.image;
  int32_t reference = image.ReadByte(int64_t{axis} + kFuelReferenceColumn);
  // A zero reference byte or a zero (or unusable) scale would divide by zero:
  // the boost columns are then left as they are rather than filled with
  // infinities or NaN.
  if (reference == 0 || g == 0 || !std::isfinite(g)) return;

  HexTable& low = session.tables.tables[kFuelLo];
  // With exactly 10 columns the trim's position t of column 9 is 0/0; the only
  // boost column is left unchanged then.
  if (sizes.lowColumns > 10) {
    float k = ToSingle(1 - static_cast<long double>(percent) * 0.01f);
    for (int32_t c = kFuelReferenceColumn + 1; c < sizes.lowColumns; ++c) {
      float t = ToSingle(static_cast<long double>(c - 9) / (sizes.lowColumns - 10));
      for (int32_t r = 0; r < sizes.lowRows; ++r) {
        long double pressure = ColumnPressure(image, axis, c, g);
        long double value = static_cast<long double>(low.cellValues[kFuelReferenceColumn][r]) /
                            reference * (1 - static_cast<long double>(k) * t) * pressure / g;
        low.cellValues[c][r] = ToSingle(value);
      }
    }
  }

  HexTable& high = session.tables.tables[kFuelHi];
  if (sizes.highColumns >= 10) {
    for (int32_t c = kFuelReferenceColumn + 1; c < sizes.highColumns; ++c) {
      for (int32_t r = 0; r < sizes.highRows; ++r) {
        long double pressure = ColumnPressure(image, axis, c, g);
        float scaled = ToSingle(pressure * high.cellValues[kFuelReferenceColumn][r]);
        high.cellValues[c][r] = ToSingle(static_cast<long double>(scaled) / reference / g);
      }
    }
  }
}

void GenerateIgnitionRetard(Session& session, float amount) {
  Sizes sizes = AskSizes(session);
  float f = PressureScale(HostCall(session, "getmapsen"));
  struct Map {
    HexTable& table;
    int32_t columns, rows;
  };
  const Map maps[] = {{session.tables.tables[kIgnLo], sizes.lowColumns, sizes.lowRows},
                      {session.tables.tables[kIgnHi], sizes.highColumns, sizes.highRows}};
  for (const Map& map : maps) {
    // Column 9 is the reference and keeps its values; nothing changes with 10 or fewer columns.
    for (int32_t c = kIgnitionReferenceColumn + 1; c < map.columns; ++c) {
      long double retard = static_cast<long double>(f) * amount * kPsiPerUnit * (c - 9) / (map.columns - 10);
      for (int32_t r = 0; r < map.rows; ++r)
        map.table.cellValues[c][r] =
            ToSingle(static_cast<long double>(map.table.cellValues[kIgnitionReferenceColumn][r]) - retard);
    }
  }
}

double NativeSetBoostFuelMaps(Session& session, const char* const* args) {
  GenerateBoostFuel(session, TextToWhole(args[0]));
  // Charged by the cells of the two fuel maps it may compute.
  const TableSet& tables = session.tables;
  Engine().ChargeWork(kCellWorkCharge * (int64_t{tables.tables[kFuelLo].columns} * tables.tables[kFuelLo].rows +
                                         int64_t{tables.tables[kFuelHi].columns} * tables.tables[kFuelHi].rows + 1));
  return 0;
}

double NativeSetIgnitionRetard(Session& session, const char* const* args) {
  GenerateIgnitionRetard(session, ToSingle(TextToNumber(args[0])));
  return 0;
}

}  // namespace korvanel
