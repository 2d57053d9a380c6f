// The fuel correction against the engine model: a drive over the demo's maps
// with a wideband reading made from the fuel the map gave against a known
// truth. One pass brings every cell with enough samples within 3 % of the
// truth and leaves the others alone; a second pass makes no cell worse; logs
// of the same drive in other forms give the same hit counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo_program.h"
#include "examples/engine_model_maps.h"
#include "rom/stored_steps.h"
#include "table/log_cells.h"

namespace korvanel::testing {
namespace {

using engine_model::Sample;

std::vector<Sample> DriveOverTheMaps(uint32_t seed, int64_t samples) {
  const engine_model::Map low = engine_model::MapOf(Table(kFuelLo));
  const engine_model::Map high = engine_model::MapOf(Table(kFuelHi));
  engine_model::DriveSettings settings;
  settings.seed = seed;
  settings.samples = samples;
  return engine_model::Drive(settings, [&](double kpa, double rpm, bool highCam) {
    return (highCam ? high : low).At(kpa, rpm);
  });
}

// The drive as a log file in one of the forms loggers write.
enum class Form { Csv, TsvPsiLambda, DecimalCommaBar, CrOnlyRestartingTime, InHgWideband };

std::string LogText(const std::vector<Sample>& drive, Form form) {
  std::string text;
  char line[256];
  switch (form) {
    case Form::Csv: text = "Time (s),RPM,MAP (kPa),TPS (%),ECT (C),AFR,VTEC\n"; break;
    case Form::TsvPsiLambda: text = "Engine Speed\tBoost (psi)\tLambda\tThrottle\tCoolant\tVTEC\tTime\n"; break;
    case Form::DecimalCommaBar: text = "Time;RPM;MAP bar;AFR;TPS;ECT;VTEC\n"; break;
    case Form::CrOnlyRestartingTime: text = "Time,RPM,MAP kPa,AFR,TPS,ECT,Cam\r"; break;
    case Form::InHgWideband: text = "RPM,Vacuum (inHg),Wideband O2,VTEC\n"; break;
  }
  for (size_t i = 0; i < drive.size(); ++i) {
    const Sample& s = drive[i];
    const int cam = s.highCam ? 1 : 0;
    switch (form) {
      case Form::Csv:
        std::snprintf(line, sizeof line, "%.3f,%.2f,%.4f,%.2f,%.1f,%.3f,%d\n", s.time, s.rpm, s.kpa,
                      s.throttle, s.coolant, s.afr, cam);
        break;
      case Form::TsvPsiLambda:
        std::snprintf(line, sizeof line, "%.2f\t%.6f\t%.5f\t%.2f\t%.1f\t%d\t%.3f\n", s.rpm,
                      (s.kpa - kAtmosphereKpa) / kKpaPerPsi, s.afr / 14.7, s.throttle, s.coolant, cam, s.time);
        break;
      case Form::DecimalCommaBar: {
        std::snprintf(line, sizeof line, "%.3f;%.2f;%.7f;%.3f;%.2f;%.1f;%d\n", s.time, s.rpm, s.kpa / 100,
                      s.afr, s.throttle, s.coolant, cam);
        for (char* p = line; *p; ++p)
          if (*p == '.') *p = ',';
        break;
      }
      case Form::CrOnlyRestartingTime:
        // The logger restarted its clock every 1000 samples.
        std::snprintf(line, sizeof line, "%.3f,%.2f,%.4f,%.3f,%.2f,%.1f,%d\r", static_cast<double>(i % 1000) * 0.02,
                      s.rpm, s.kpa, s.afr, s.throttle, s.coolant, cam);
        break;
      case Form::InHgWideband:
        std::snprintf(line, sizeof line, "%.2f,%.6f,%.3f,%d\n", s.rpm, (kAtmosphereKpa - s.kpa) / kKpaPerInHg,
                      s.afr, cam);
        break;
    }
    text += line;
  }
  return text;
}

Datalog& LogOf(const std::string& text) {
  static Datalog log;
  std::string message;
  EXPECT_TRUE(log.ReadText(text.data(), text.size(), "drive.csv", message)) << message;
  return log;
}

double TruthAt(TableNumber number, int32_t c, int32_t r) {
  const LogAxes axes = LogAxesOf(Table(number));
  return engine_model::TrueFuel(axes.pressure[c], axes.speed[r], IsHighCamTable(number));
}

// Errors this close count as the same: a float's last digits.
constexpr double kSame = 1e-6;

class FuelCorrectionTest : public DemoProgram {
 protected:
  // Drives over the maps as they are and corrects them again: no cell may end
  // up more than `allowed` (a share of its truth) farther from its truth.
  void SecondPass(uint32_t seed, double allowed, bool withinThreePercent) {
    SCOPED_TRACE("second pass, drive " + std::to_string(seed));
    const Datalog& again = LogOf(LogText(DriveOverTheMaps(seed, 30000), Form::Csv));
    for (TableNumber number : {kFuelLo, kFuelHi}) {
      HexTable& table = Table(number);
      double first[kMaxTableSize][kMaxTableSize];
      for (int32_t c = 0; c < table.columns; ++c)
        for (int32_t r = 0; r < table.rows; ++r)
          first[c][r] = std::fabs(table.GetValue(c, r) - TruthAt(number, c, r)) / TruthAt(number, c, r);
      static CorrectionResult result;
      const char* reason = "";
      ASSERT_TRUE(ComputeCorrection(again, table, number, CorrectionSettings{}, result, reason)) << reason;
      ApplyCorrection(number, result);
      double worst = 0, moved = 0;
      for (int32_t c = 0; c < table.columns; ++c)
        for (int32_t r = 0; r < table.rows; ++r) {
          const double second = std::fabs(table.GetValue(c, r) - TruthAt(number, c, r)) / TruthAt(number, c, r);
          worst = std::max(worst, second);
          moved = std::max(moved, second - first[c][r]);
          EXPECT_LE(second, first[c][r] + allowed + kSame) << "cell " << c << ", " << r;
          if (withinThreePercent && result.enough[c][r]) {
            EXPECT_LT(second, 0.03) << "cell " << c << ", " << r;
          }
        }
      std::printf("[ figures ] second pass, drive %u: worst cell %.2f %% from the truth, "
                  "at most %.2f %% farther than before\n", seed, worst * 100, moved * 100);
    }
  }
};

TEST_F(FuelCorrectionTest, OnePassBringsEveryCellWithEnoughSamplesWithinThreePercentOfTheTruth) {
  const Datalog& log = LogOf(LogText(DriveOverTheMaps(7, 30000), Form::Csv));
  for (TableNumber number : {kFuelLo, kFuelHi}) {
    SCOPED_TRACE(number == kFuelLo ? "Fuel Lo" : "Fuel Hi");
    HexTable& table = Table(number);
    float before[kMaxTableSize][kMaxTableSize];
    double firstError[kMaxTableSize][kMaxTableSize];
    for (int32_t c = 0; c < table.columns; ++c)
      for (int32_t r = 0; r < table.rows; ++r) before[c][r] = table.GetValue(c, r);

    static CorrectionResult result;
    const char* reason = "";
    ASSERT_TRUE(ComputeCorrection(log, table, number, CorrectionSettings{}, result, reason)) << reason;
    EXPECT_GT(result.transient, 0);  // the model's throttle stabs
    EXPECT_GT(result.cold, 0);       // and its warm-up
    const int32_t changed = ApplyCorrection(number, result);
    EXPECT_GT(changed, 100);
    int32_t withEnough = 0, without = 0;
    double worst = 0;
    for (int32_t c = 0; c < table.columns; ++c)
      for (int32_t r = 0; r < table.rows; ++r) {
        const double truth = TruthAt(number, c, r);
        firstError[c][r] = std::fabs(table.GetValue(c, r) - truth) / truth;
        if (result.enough[c][r]) {
          ++withEnough;
          worst = std::max(worst, firstError[c][r]);
          EXPECT_LT(firstError[c][r], 0.03) << "cell " << c << ", " << r << ": was " << before[c][r]
                                            << ", now " << table.GetValue(c, r) << ", truth " << truth;
        } else {
          // It keeps its value, but for the stored step: where the pass
          // raised its column's largest cell, the column takes a larger
          // multiplier and every cell of it the nearest step of it.
          ++without;
          EXPECT_LE(std::fabs(table.GetValue(c, r) - before[c][r]), StoredStepOf(table, c) / 2 + 1e-4f)
              << "cell " << c << ", " << r << " had too few samples";
        }
      }
    EXPECT_GT(withEnough, 100);
    EXPECT_GT(without, 10);  // each cam leaves the other's speeds without samples
    std::printf("[ figures ] first pass: %d cells within %.2f %% of the truth\n", withEnough, worst * 100);

    // The whole pass is one undo step.
    ASSERT_TRUE(History().Undo());
    for (int32_t c = 0; c < table.columns; ++c)
      for (int32_t r = 0; r < table.rows; ++r) ASSERT_EQ(table.GetValue(c, r), before[c][r]);
    ASSERT_TRUE(History().Redo());
  }

  // A second pass, from the same drive over the corrected maps (the same
  // path, the same sensor noise), keeps every cell within 3 %; neither it nor
  // a drive of its own moves any cell farther from its truth by more than
  // 1.5 %: the fit of a cell at the edge of a drive's speeds has that much
  // bias, and a cell the first pass left alone (its change lay within the
  // noise) may take it. (A drive of its own reaches cells at its fringe that
  // the first never had enough samples for: those are a first pass's, and
  // with barely enough samples may land farther than 3 % off.)
  SecondPass(7, 0.015, true);
  SecondPass(11, 0.015, false);
}

TEST_F(FuelCorrectionTest, LogsOfTheSameDriveInOtherFormsGiveTheSameHitCounts) {
  const std::vector<Sample> drive = DriveOverTheMaps(3, 6000);
  static CellStats reference[2], other;
  const Datalog& csv = LogOf(LogText(drive, Form::Csv));
  CountHits(csv, Table(kFuelLo), kFuelLo, reference[0]);
  CountHits(csv, Table(kFuelHi), kFuelHi, reference[1]);
  ASSERT_GT(reference[0].placed, 1000);
  ASSERT_GT(reference[1].placed, 1000);
  for (Form form : {Form::TsvPsiLambda, Form::DecimalCommaBar, Form::CrOnlyRestartingTime, Form::InHgWideband}) {
    SCOPED_TRACE(static_cast<int>(form));
    const Datalog& log = LogOf(LogText(drive, form));
    ASSERT_EQ(log.Samples(), csv.Samples());
    EXPECT_EQ(log.Notes().notNumbers, 0);
    for (int i = 0; i < 2; ++i) {
      const TableNumber number = i == 0 ? kFuelLo : kFuelHi;
      CountHits(log, Table(number), number, other);
      EXPECT_EQ(other.placed, reference[i].placed);
      for (int32_t c = 0; c < other.columns; ++c)
        for (int32_t r = 0; r < other.rows; ++r)
          ASSERT_NEAR(other.weight[c][r], reference[i].weight[c][r], 0.01) << "cell " << c << ", " << r;
    }
  }
}

TEST_F(FuelCorrectionTest, ATargetTableSetsEachCellsOwnMixture) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "korvanel-target-test.csv";
  {
    // 13.5 at every pressure above the atmosphere, 14.7 below, over the map's axes.
    std::ofstream out(file);
    const LogAxes axes = LogAxesOf(Table(kFuelLo));
    for (int32_t r = 0; r < axes.rows; ++r) {
      for (int32_t c = 0; c < axes.columns; ++c) out << (c ? "," : "") << (axes.pressure[c] > 102 ? "13.5" : "14.7");
      out << "\n";
    }
  }
  CorrectionSettings settings;
  settings.limitPercent = 30;
  std::string message;
  ASSERT_TRUE(ReadCorrectionTarget(file.string().c_str(), Table(kFuelLo), settings, message)) << message;
  std::filesystem::remove(file);
  EXPECT_TRUE(settings.useTargetTable);
  const Datalog& log = LogOf(LogText(DriveOverTheMaps(5, 30000), Form::Csv));
  static CorrectionResult result;
  const char* reason = "";
  ASSERT_TRUE(ComputeCorrection(log, Table(kFuelLo), kFuelLo, settings, result, reason)) << reason;
  const LogAxes axes = LogAxesOf(Table(kFuelLo));
  int32_t checked = 0;
  for (int32_t c = 0; c < axes.columns; ++c)
    for (int32_t r = 0; r < axes.rows; ++r) {
      // Cells next to the step in the target are a blend of both sides.
      if (!result.enough[c][r] || c == 8 || c == 9) continue;
      const double wanted = TruthAt(kFuelLo, c, r) * 14.7 / settings.target[c][r];
      EXPECT_NEAR(result.suggested[c][r] / wanted, 1.0, 0.03) << "cell " << c << ", " << r;
      ++checked;
    }
  EXPECT_GT(checked, 100);
  // A target that is neither an AFR nor a readable grid is refused.
  EXPECT_FALSE(ReadCorrectionTarget("40", Table(kFuelLo), settings, message));
  EXPECT_NE(message.find("outside 5 to 30"), std::string::npos);
}

TEST_F(FuelCorrectionTest, TransientsColdSamplesAndReadingsOutsideTheSensorAreLeftOutAndCounted) {
  const LogAxes axes = LogAxesOf(Table(kFuelLo));
  std::string text = "Time,RPM,MAP kPa,AFR,TPS,ECT\n";
  char line[160];
  // 40 steady samples on one cell, 12 % lean; four cold ones, three outside
  // the sensor; then a throttle stab (two samples moving over 80 % a second,
  // whose hold covers the rest of the log).
  double time = 0;
  auto add = [&](double afr, double tps, double ect) {
    std::snprintf(line, sizeof line, "%.2f,%.0f,%.6f,%.3f,%.1f,%.1f\n", time, axes.speed[6], axes.pressure[4], afr,
                  tps, ect);
    text += line;
    time += 0.02;
  };
  for (int i = 0; i < 40; ++i) add(14.7 * 1.12, 20, 85);
  for (int i = 0; i < 4; ++i) add(11, 20, 40);
  add(25, 20, 85);
  add(7, 20, 85);
  std::snprintf(line, sizeof line, "%.2f,%.0f,%.6f,,20,85\n", time, axes.speed[6], axes.pressure[4]);
  text += line;  // no mixture at all
  time += 0.02;
  add(20, 25, 85);  // 5 % in 20 ms: 250 % a second
  add(20, 20, 85);
  add(14.7, 20, 85);  // steady again, but within the hold
  const Datalog& log = LogOf(text);
  static CorrectionResult result;
  const char* reason = "";
  ASSERT_TRUE(ComputeCorrection(log, Table(kFuelLo), kFuelLo, CorrectionSettings{}, result, reason)) << reason;
  EXPECT_EQ(result.used, 40);
  EXPECT_EQ(result.transient, 3);
  EXPECT_EQ(result.cold, 4);
  EXPECT_EQ(result.sensor, 3);
  ASSERT_TRUE(result.enough[4][6]);
  EXPECT_NEAR(result.suggested[4][6], Table(kFuelLo).GetValue(4, 6) * 1.12, 0.01);
  EXPECT_FALSE(result.limited[4][6]);
  // The same lean reading 30 % off is held at the 15 % of one pass.
  std::string lean;
  for (int i = 0; i < 20; ++i) {
    std::snprintf(line, sizeof line, "%.0f,%.6f,%.3f\n", axes.speed[6], axes.pressure[4], 14.7 * 1.3);
    lean += line;
  }
  const Datalog& far = LogOf("RPM,MAP kPa,AFR\n" + lean);
  ASSERT_TRUE(ComputeCorrection(far, Table(kFuelLo), kFuelLo, CorrectionSettings{}, result, reason));
  EXPECT_TRUE(result.limited[4][6]);
  EXPECT_NEAR(result.suggested[4][6], Table(kFuelLo).GetValue(4, 6) * 1.15, 0.01);
  // Without a mixture column there is nothing to correct from.
  const Datalog& dry = LogOf("RPM,MAP\n2000,60\n");
  EXPECT_FALSE(ComputeCorrection(dry, Table(kFuelLo), kFuelLo, CorrectionSettings{}, result, reason));
  EXPECT_STREQ(reason, "the log has no mixture column");
}

TEST_F(FuelCorrectionTest, OnlySelectedCellsChangeWhenSomeAreSelected) {
  const Datalog& log = LogOf(LogText(DriveOverTheMaps(9, 20000), Form::Csv));
  HexTable& table = Table(kFuelLo);
  static CorrectionResult result;
  const char* reason = "";
  ASSERT_TRUE(ComputeCorrection(log, table, kFuelLo, CorrectionSettings{}, result, reason)) << reason;
  table.ClearSelection();
  int32_t wanted = 0;
  for (int32_t c = 2; c <= 5; ++c)
    for (int32_t r = 3; r <= 8; ++r) {
      table.SetSelected(c, r, true);
      wanted += result.enough[c][r] && result.suggested[c][r] != table.GetValue(c, r) ? 1 : 0;
    }
  const float outside = table.GetValue(10, 10);
  ASSERT_TRUE(result.enough[10][10]);
  EXPECT_EQ(ApplyCorrection(kFuelLo, result), wanted);
  EXPECT_GT(wanted, 10);
  EXPECT_EQ(table.GetValue(10, 10), outside);
  EXPECT_EQ(History().UndoCount(), 1);
  EXPECT_STREQ(History().UndoName(), "Correct Fuel From Log in Fuel Lo");
}

}  // namespace
}  // namespace korvanel::testing
