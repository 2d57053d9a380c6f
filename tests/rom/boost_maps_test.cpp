// Tests of boost map generation on the fuel and ignition value stores.
#include <gtest/gtest.h>

#include <string>

#include "scripted_rom.h"

namespace korvanel {
namespace {

const std::string kBoostScript = std::string(kScratchLayoutScript) + R"(
num boost90() { return SetBoostFuelMaps(90); }
num boost100() { return SetBoostFuelMaps(100); }
num retard() { return SetIgnitionRetard(0.5); }
)";

class BoostMaps : public ScriptedRom {
 protected:
  void SetUp() override {
    Start(kBoostScript);
    layout.scale = 1.75f;  // g = 1 exactly
    layout.lowColumns = layout.highColumns = 12;
    layout.lowRows = layout.highRows = 1;
    SetLayout(layout);
    const uint8_t pressures[] = {100, 120, 140, 160};
    for (int i = 0; i < 4; ++i) Image().WriteByte(100 + 8 + i, pressures[i]);
    for (TableNumber t : {kFuelLo, kFuelHi}) {
      Table(t).SetValue(8, 0, 200.0f);
      for (int c = 9; c < 12; ++c) Table(t).SetValue(c, 0, 1.0f);
    }
  }
  void Relayout() { SetLayout(layout); }
  void ExpectColumns(TableNumber table, const float (&expected)[3]) {
    for (int c = 9; c < 12; ++c)
      EXPECT_FLOAT_EQ(Table(table).GetValue(c, 0), expected[c - 9]) << "table " << table << " column " << c;
  }

  Layout layout;
};

TEST_F(BoostMaps, FuelColumnsScaleWithPressureAndTheLowCamMapTrimsTowardItsLast) {
  EXPECT_EQ(Call("boost90"), 0);
  ExpectColumns(kFuelLo, {240.0f, 266.0f, 288.0f});
  ExpectColumns(kFuelHi, {240.0f, 280.0f, 320.0f});
  EXPECT_EQ(Table(kFuelLo).GetValue(8, 0), 200.0f);
  Call("boost100");
  ExpectColumns(kFuelLo, {240.0f, 280.0f, 320.0f});
}

TEST_F(BoostMaps, ColumnPressuresAreTruncatedAndAZeroByteCountsAs255) {
  layout.scale = 1.0f;  // g = 0.5714286: column 9's pressure 68.57 becomes 68
  Relayout();
  Image().WriteByte(100 + 10, 0);
  Call("boost100");
  for (TableNumber t : {kFuelLo, kFuelHi}) {
    EXPECT_EQ(Table(t).GetValue(9, 0), 237.99998f);
    // A zero pressure byte gives the pressure 255 itself, not 255 times g.
    EXPECT_FLOAT_EQ(Table(t).GetValue(10, 0), 200.0f / 100 * 255 / 0.5714286f);
  }
}

TEST_F(BoostMaps, DivisionsByZeroLeaveTheBoostColumnsAsTheyWere) {
  struct Case {
    const char* what;
    float scale;
    uint8_t referenceByte;
    float lowColumns;
    bool highChanges;
  };
  for (Case c : {Case{"zero reference byte", 1.75f, 0, 12, false},
                 Case{"zero scale", 0.0f, 100, 12, false},
                 Case{"ten columns on Fuel Lo", 1.75f, 100, 10, true}}) {
    layout.scale = c.scale;
    layout.lowColumns = c.lowColumns;
    Relayout();
    Image().WriteByte(100 + 8, c.referenceByte);
    Call("boost90");
    ExpectColumns(kFuelLo, {1.0f, 1.0f, 1.0f});
    EXPECT_EQ(Table(kFuelHi).GetValue(9, 0), c.highChanges ? 240.0f : 1.0f) << c.what;
  }
}

// The high-cam map has no trim: from 10 columns on its boost columns 9 and up
// are generated, unlike the low-cam map's, which needs more than 10.
TEST_F(BoostMaps, TheHighCamMapGeneratesItsBoostColumnsFromTenColumnsOn) {
  struct Case {
    float highColumns;
    float expected[3];
  };
  for (Case c : {Case{9, {1.0f, 1.0f, 1.0f}}, Case{10, {240.0f, 1.0f, 1.0f}},
                 Case{11, {240.0f, 280.0f, 1.0f}}}) {
    for (int column = 9; column < 12; ++column) Table(kFuelHi).SetValue(column, 0, 1.0f);
    layout.highColumns = c.highColumns;
    Relayout();
    Call("boost90");
    SCOPED_TRACE(c.highColumns);
    ExpectColumns(kFuelHi, c.expected);
  }
}

TEST_F(BoostMaps, IgnitionRetardGrowsTowardTheLastColumn) {
  for (TableNumber t : {kIgnLo, kIgnHi}) Table(t).SetValue(9, 0, 30.0f);
  layout.highColumns = 10;  // nothing to retard on Ign Hi
  Relayout();
  Table(kIgnHi).SetValue(10, 0, 5.0f);
  EXPECT_EQ(Call("retard"), 0);
  EXPECT_EQ(Table(kIgnLo).GetValue(9, 0), 30.0f);
  EXPECT_EQ(Table(kIgnLo).GetValue(10, 0), 26.325000762939453f);
  EXPECT_EQ(Table(kIgnLo).GetValue(11, 0), 22.649999618530273f);
  EXPECT_EQ(Table(kIgnHi).GetValue(10, 0), 5.0f);
}

TEST_F(BoostMaps, SizesBeyondTheStoreAreCutTo32) {
  layout.lowColumns = layout.lowRows = 1000;
  layout.highColumns = layout.highRows = 1000;
  Relayout();
  for (TableNumber t : {kIgnLo, kIgnHi}) Table(t).SetValue(9, 31, 30.0f);
  Call("boost90");  // would run far past the 32 x 32 store otherwise
  Call("retard");
  // Column 31 is the last: the whole retard of 0.5 x 14.7.
  EXPECT_EQ(Table(kIgnLo).GetValue(31, 31), 22.649999618530273f);
}

}  // namespace
}  // namespace korvanel
