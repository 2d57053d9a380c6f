// Placing samples on the demo's maps: axes in kPa and rpm, bilinear shares,
// the cam's choice of map, hit counts and means, samples off the map, the overlays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "demo_program.h"
#include "table/log_cells.h"
#include "table/log_overlay.h"

namespace korvanel::testing {
namespace {

// Checks how logged samples turn into positions on the fuel and ignition maps, and how those
// positions become statistics and overlays. A table's labels first become numeric axes. A pressure
// and an rpm are then placed on them as a fractional column and row, which split into weights on
// the surrounding cells. Counts and means add up those weights for the samples of the map's own
// cam. The last tests drive the shared log view, which must have a log open before it hangs
// overlays on the tables.
class LogCellsTest : public DemoProgram {};

TEST_F(LogCellsTest, TheDemoAxesReadInKpaAndRpm) {
  const LogAxes low = LogAxesOf(Table(kFuelLo));
  ASSERT_EQ(low.columns, 16);
  ASSERT_EQ(low.rows, 20);
  EXPECT_TRUE(low.pressureOrdered);
  EXPECT_TRUE(low.speedOrdered);
  // Vacuum labels are subtracted from atmospheric pressure and psi labels are added to it, so one
  // axis mixes both units: "20.68" In/Hg gives about 31.29 kPa and "8.98" psi about 163.24 kPa.
  EXPECT_NEAR(low.pressure[0], 101.325 - 20.68 * 3.386389, 1e-4);  // "20.68" In/Hg
  EXPECT_NEAR(low.pressure[8], 101.325, 1e-9);                      // "0.00" psi
  EXPECT_NEAR(low.pressure[15], 101.325 + 8.98 * 6.894757, 1e-4);   // "8.98" psi
  EXPECT_EQ(low.speed[0], 703);
  EXPECT_EQ(low.speed[19], 6377);
  // The high-cam map starts at a different rpm, so an index found on one cam's axes must not be
  // used on the other's.
  EXPECT_EQ(LogAxesOf(Table(kFuelHi)).speed[0], 2499);
}

TEST_F(LogCellsTest, SamplesShareTheFourCellsAroundThemAsTheEngineInterpolates) {
  const LogAxes axes = LogAxesOf(Table(kFuelLo));
  struct Case {
    double kpa, rpm;
    float column, row;
  };
  // A position is the lower index plus the share of the way to the next one: a quarter of the way
  // from pressure 3 to 4 and halfway from speed 5 to 6 gives column 3.25, row 5.5.
  const Case cases[] = {
      {axes.pressure[3], axes.speed[5], 3, 5},  // on a cell
      {(axes.pressure[3] + axes.pressure[4]) / 2, axes.speed[5], 3.5f, 5},
      {axes.pressure[3] * 0.75 + axes.pressure[4] * 0.25, axes.speed[5] * 0.5 + axes.speed[6] * 0.5, 3.25f, 5.5f},
      {10, 100, 0, 0},          // beyond the low ends: the first cell, as the engine reads it
      {300, 19000, 15, 19},     // beyond the high ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kpa) + " kPa, " + std::to_string(c.rpm) + " rpm");
    SamplePlace place;
    ASSERT_TRUE(PlaceSample(axes, c.kpa, c.rpm, place));
    EXPECT_NEAR(place.column, c.column, 1e-4);
    EXPECT_NEAR(place.row, c.row, 1e-4);
    const CellShares shares = SharesOf(place, axes.columns, axes.rows);
    float total = 0;
    for (auto& pair : shares.weight) total += pair[0] + pair[1];
    // The weights add up to one even at the clamped ends, so each placed sample counts as exactly
    // one hit.
    EXPECT_NEAR(total, 1.0f, 1e-6);
  }
  SamplePlace place;
  ASSERT_TRUE(PlaceSample(axes, axes.pressure[3] * 0.75 + axes.pressure[4] * 0.25, axes.speed[5], place));
  const CellShares shares = SharesOf(place, axes.columns, axes.rows);
  EXPECT_EQ(shares.column[0], 3);
  EXPECT_EQ(shares.column[1], 4);
  // The first index of weight is the column side, the second the row side. The row is whole here,
  // so the column fraction of 0.25 leaves 0.75 on column 3.
  EXPECT_NEAR(shares.weight[0][0], 0.75, 1e-4);
  EXPECT_NEAR(shares.weight[1][0], 0.25, 1e-4);
  // The map value there is interpolated the same way.
  const HexTable& table = Table(kFuelLo);
  EXPECT_NEAR(ValueAt(table, place), 0.75 * table.GetValue(3, 5) + 0.25 * table.GetValue(4, 5), 1e-3);
}

TEST_F(LogCellsTest, SamplesWithoutARunningEngineOrAPressureAreOffTheMap) {
  const LogAxes axes = LogAxesOf(Table(kFuelLo));
  SamplePlace place;
  // Unlike 10 kPa or 19000 rpm, which clamp to the edge, these readings are implausible or not
  // numbers and must be refused, or they would pile up as hits in the edge cells.
  const double offMap[][2] = {{50, 0}, {50, 30000}, {-20, 3000}, {0, 3000}, {NAN, 3000}, {50, NAN}, {5000, 3000}};
  for (const auto& sample : offMap) EXPECT_FALSE(PlaceSample(axes, sample[0], sample[1], place));
}

TEST_F(LogCellsTest, AnAxisThatNeitherRisesNorFallsSendsSamplesToTheNearestCell) {
  LogAxes axes;
  axes.columns = 3;
  axes.rows = 1;
  // With pressures that rise and then fall there is no interval to interpolate in, so distance
  // decides: 74 is 4 from column 2 and 24 from column 0, while 90 is 10 from column 1 and 20 from
  // column 2.
  axes.pressure[0] = 50, axes.pressure[1] = 100, axes.pressure[2] = 70;
  axes.speed[0] = 1000;
  axes.pressureOrdered = false;
  axes.speedOrdered = true;
  SamplePlace place;
  ASSERT_TRUE(PlaceSample(axes, 74, 1000, place));
  EXPECT_EQ(place.column, 2);
  ASSERT_TRUE(PlaceSample(axes, 90, 1000, place));
  EXPECT_EQ(place.column, 1);
}

// Every call reads into the same static log, so a reference from an earlier call sees the newer
// text. EXPECT is used because ASSERT needs a function returning void.
Datalog& LogOf(const std::string& text) {
  static Datalog log;
  std::string message;
  EXPECT_TRUE(log.ReadText(text.data(), text.size(), "cells.csv", message)) << message;
  return log;
}

TEST_F(LogCellsTest, HitCountsAndMeansFollowTheCamColumn) {
  const LogAxes low = LogAxesOf(Table(kFuelLo)), high = LogAxesOf(Table(kFuelHi));
  char text[512];
  // Two samples on low-cam cell (2, 4), one on high-cam cell (5, 7), one off the map.
  std::snprintf(text, sizeof text,
                "RPM,MAP kPa,AFR,VTEC\n%.0f,%.6f,14.0,0\n%.0f,%.6f,15.0,0\n%.0f,%.6f,12.5,1\n0,50,14,0\n",
                low.speed[4], low.pressure[2], low.speed[4], low.pressure[2], high.speed[7], high.pressure[5]);
  const Datalog& log = LogOf(text);
  CellStats stats;
  CountHits(log, Table(kFuelLo), kFuelLo, stats);
  EXPECT_NEAR(stats.weight[2][4], 2.0, 1e-4);
  EXPECT_EQ(stats.placed, 2);
  // Only the 0 rpm line counts as outside. The high-cam sample appears in neither total, because
  // it belongs to another map.
  EXPECT_EQ(stats.outside, 1);
  // Channel 2 is AFR, counted from zero; the mean is the weighted sum over the weight, (14 + 15) /
  // 2 = 14.5.
  CellMeans(log, Table(kIgnLo), kIgnLo, 2, stats);  // the ignition map of the same cam
  EXPECT_NEAR(stats.sum[2][4] / stats.weight[2][4], 14.5, 1e-4);
  // The same stats are passed again, and a placed count of 1 instead of 3 shows that counting
  // starts afresh.
  CountHits(log, Table(kFuelHi), kFuelHi, stats);
  EXPECT_NEAR(stats.weight[5][7], 1.0, 1e-4);
  EXPECT_EQ(stats.placed, 1);
}

TEST_F(LogCellsTest, TheLogViewPutsItsOverlayOnEveryMapAndMarksTheReplayedSample) {
  const LogAxes low = LogAxesOf(Table(kFuelLo));
  char text[256];
  std::snprintf(text, sizeof text, "RPM,MAP kPa,AFR\n%.0f,%.6f,14.0\n%.0f,%.6f,14.0\n", low.speed[1],
                low.pressure[1], low.speed[6], low.pressure[9]);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "korvanel-overlay-test.csv";
  { std::FILE* out = std::fopen(file.string().c_str(), "w"); std::fputs(text, out); std::fclose(out); }
  LogView& view = TheLogView();
  ASSERT_TRUE(view.Open(file.string().c_str()));
  // The file goes right after opening, so everything below must work from the samples already in
  // memory.
  std::filesystem::remove(file);
  // The table points at the view's own overlay rather than a copy, which is why closing the log
  // has to clear that pointer.
  ASSERT_EQ(Table(kFuelLo).overlay, &view.OverlayOf(kFuelLo));
  const LogOverlay& overlay = view.OverlayOf(kFuelLo);
  EXPECT_EQ(overlay.cells, OverlayCells::Numbers);
  EXPECT_TRUE(overlay.present[1][1]);
  EXPECT_FLOAT_EQ(overlay.value[1][1], 1.0f);
  EXPECT_FALSE(overlay.present[2][2]);
  // The trace is filled in even while hidden, so turning it on only changes a flag.
  EXPECT_EQ(overlay.traceCount, 2);
  EXPECT_FALSE(overlay.showTrace);  // until the user turns it on
  view.SetTrace(true);
  EXPECT_TRUE(view.OverlayOf(kFuelLo).showTrace);
  ASSERT_TRUE(overlay.showMarker);
  EXPECT_NEAR(overlay.marker.column, 1, 1e-4);
  EXPECT_TRUE(view.Step(1));
  EXPECT_NEAR(view.OverlayOf(kFuelLo).marker.column, 9, 1e-4);
  EXPECT_NEAR(view.OverlayOf(kFuelLo).marker.row, 6, 1e-4);
  EXPECT_FALSE(view.Step(1));  // the last sample: the replay stays there
  EXPECT_EQ(view.Current(), 1);
  // Means of a column as a shade, then none at all.
  view.SetOverlay(OverlayKind::Mean, OverlayCells::Shade, 2);
  EXPECT_EQ(view.OverlayOf(kIgnLo).cells, OverlayCells::Shade);
  // Cells are indexed column first: the second sample sits at column 9, row 6, and its AFR is the
  // only value in that mean.
  EXPECT_FLOAT_EQ(view.OverlayOf(kIgnLo).value[9][6], 14.0f);
  view.SetOverlay(OverlayKind::None, OverlayCells::Numbers);
  // Kind None wins over the requested Numbers style.
  EXPECT_EQ(view.OverlayOf(kFuelLo).cells, OverlayCells::None);
  view.Close();
  EXPECT_EQ(Table(kFuelLo).overlay, nullptr);
}

TEST_F(LogCellsTest, ALogThatCannotBeOpenedLeavesTheOpenOneAndIsReported) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "korvanel-kept-test.csv";
  { std::FILE* out = std::fopen(file.string().c_str(), "w"); std::fputs("RPM,MAP,AFR\n2000,60,14\n", out); std::fclose(out); }
  LogView& view = TheLogView();
  ASSERT_TRUE(view.Open(file.string().c_str()));
  // The failure count keeps running across tests, so only its increase is compared.
  const int failures = FailuresReported();
  EXPECT_FALSE(view.Open("no-such-log.csv"));
  EXPECT_EQ(FailuresReported(), failures + 1);
  EXPECT_EQ(view.Log().Path(), file.string());
  EXPECT_EQ(view.Log().Samples(), 1);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace korvanel::testing
