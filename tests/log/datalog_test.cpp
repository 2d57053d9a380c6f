// Reading datalogs: the column guess from common headers, separators and decimal
// commas, line ends, and every kind of bad input refused or counted, never misread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temporary_folder.h"
#include "table/datalog.h"

namespace korvanel {
namespace {

namespace fs = std::filesystem;

Datalog& Read(const std::string& text, bool expectRead = true) {
  static Datalog log;
  std::string message;
  EXPECT_EQ(log.ReadText(text.data(), text.size(), "test.csv", message), expectRead) << message;
  return log;
}

std::string Refusal(const std::string& text) {
  Datalog log;
  std::string message;
  EXPECT_FALSE(log.ReadText(text.data(), text.size(), "test.csv", message));
  EXPECT_TRUE(log.Empty());
  return message;
}

struct GuessCase {
  const char* header;
  LogChannel channel;
  int32_t column;  // from 0
};

TEST(DatalogGuess, CommonHeaderNamesFindTheirChannels) {
  const GuessCase cases[] = {
      {"RPM,MAP,AFR", LogChannel::Speed, 0},
      {"Engine Speed (rpm),Boost (psi),Wideband", LogChannel::Speed, 0},
      {"Engine Speed (rpm),Boost (psi),Wideband", LogChannel::Pressure, 1},
      {"Engine Speed (rpm),Boost (psi),Wideband", LogChannel::Mixture, 2},
      {"Time,TPS %,ECT,O2 Lambda,RPM,MAP kPa", LogChannel::Time, 0},
      {"Time,TPS %,ECT,O2 Lambda,RPM,MAP kPa", LogChannel::Throttle, 1},
      {"Time,TPS %,ECT,O2 Lambda,RPM,MAP kPa", LogChannel::Coolant, 2},
      {"Time,TPS %,ECT,O2 Lambda,RPM,MAP kPa", LogChannel::Mixture, 3},
      {"Time,TPS %,ECT,O2 Lambda,RPM,MAP kPa", LogChannel::Pressure, 5},
      {"rpm;vtec;afr;manifold pressure", LogChannel::CamStage, 1},
      {"rpm;vtec;afr;manifold pressure", LogChannel::Pressure, 3},
      {"Speed of sound,Gear,Temperature", LogChannel::Speed, -1},  // no channel words
  };
  for (const GuessCase& c : cases) {
    SCOPED_TRACE(c.header);
    const Datalog& log = Read(std::string(c.header) + "\n1,2,3\n");
    EXPECT_EQ(log.Guessed().ColumnOf(c.channel), c.column);
  }
}

TEST(DatalogGuess, UnitsComeFromTheHeaderOrTheValues) {
  EXPECT_EQ(Read("RPM,MAP (kPa),AFR\n1000,50,14\n").mapping.pressureUnit, PressureUnit::KpaAbsolute);
  EXPECT_EQ(Read("RPM,MAP bar,AFR\n1000,0.5,14\n").mapping.pressureUnit, PressureUnit::Bar);
  EXPECT_EQ(Read("RPM,Boost,AFR\n1000,5,14\n").mapping.pressureUnit, PressureUnit::PsiGauge);
  EXPECT_EQ(Read("RPM,Vacuum inHg,AFR\n1000,15,14\n").mapping.pressureUnit, PressureUnit::InHgVacuum);
  EXPECT_EQ(Read("RPM,MAP,Lambda\n1000,50,1.0\n").mapping.mixtureUnit, MixtureUnit::Lambda);
  // A wideband column without a unit word: values below 2 are lambda, above are AFR.
  EXPECT_EQ(Read("RPM,MAP,Wideband\n1000,50,0.98\n1000,50,1.02\n").mapping.mixtureUnit, MixtureUnit::Lambda);
  EXPECT_EQ(Read("RPM,MAP,Wideband\n1000,50,14.1\n").mapping.mixtureUnit, MixtureUnit::Afr);
  const Datalog& log = Read("Time ms,RPM,MAP,Lambda,ECT F\n1500,1000,50,0.9,212\n");
  EXPECT_DOUBLE_EQ(log.ChannelValue(LogChannel::Time, 0), 1.5);
  EXPECT_NEAR(log.ChannelValue(LogChannel::Mixture, 0), 0.9 * 14.7, 1e-5);
  EXPECT_NEAR(log.ChannelValue(LogChannel::Coolant, 0), 100.0, 1e-9);
}

TEST(DatalogUnits, PressuresConvertToTheAxesKpa) {
  EXPECT_DOUBLE_EQ(ToKpaAbsolute(80, PressureUnit::KpaAbsolute), 80);
  EXPECT_DOUBLE_EQ(ToKpaAbsolute(1.5, PressureUnit::Bar), 150);
  EXPECT_NEAR(ToKpaAbsolute(10, PressureUnit::PsiGauge), 101.325 + 68.94757, 1e-9);
  EXPECT_NEAR(ToKpaAbsolute(-14.7, PressureUnit::PsiGauge), 0.0, 0.05);  // a full vacuum
  EXPECT_NEAR(ToKpaAbsolute(20, PressureUnit::InHgVacuum), 101.325 - 67.72778, 1e-6);
}

TEST(DatalogText, SeparatorsDecimalCommasQuotesAndLineEndsAllReadTheSame) {
  const char* forms[] = {
      "RPM,MAP,AFR\n2000,60.5,14.2\n3000,80,13.9\n",
      "RPM\tMAP\tAFR\r\n2000\t60.5\t14.2\r\n3000\t80\t13.9\r\n",
      "RPM;MAP;AFR\r2000;60,5;14,2\r3000;80;13,9\r",             // CR-only, decimal commas
      "\xEF\xBB\xBFsep=;\nRPM;MAP;AFR\n2000;60,5;14,2\n3000;80;13,9",  // BOM, sep= line, no final line end
      "\"RPM\",\"MAP\",\"AFR\"\n\"2000\",\"60.5\",14.2\n\n3000,80,13.9\n\n",  // quotes, empty lines
      "RPM\tMAP\tAFR\n2000\t60,5\t14,2\n3000\t80\t13,9\n",
  };
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    const Datalog& log = Read(form);
    ASSERT_EQ(log.Samples(), 2);
    ASSERT_EQ(log.Columns(), 3);
    EXPECT_STREQ(log.Name(1), "MAP");
    EXPECT_FLOAT_EQ(log.Value(1, 0), 60.5f);
    EXPECT_FLOAT_EQ(log.Value(2, 1), 13.9f);
    EXPECT_EQ(log.Notes().notNumbers, 0);
  }
}

TEST(DatalogText, FieldsThatAreNoNumbersAreMissingAndCounted) {
  // Text, NaN and an infinity in number columns, a short line and a long one.
  const Datalog& log = Read("RPM,MAP,AFR\n2000,60,14\n2100,abc,14\n2200,61,NaN\n2300,62,inf\n2400,63\n2500,64,14,99\n");
  ASSERT_EQ(log.Samples(), 6);
  EXPECT_EQ(log.Notes().notNumbers, 3);
  EXPECT_EQ(log.Notes().firstBadLine, 3);
  EXPECT_EQ(log.Notes().firstBadField, 2);
  EXPECT_TRUE(std::isnan(log.Value(1, 1)));
  EXPECT_TRUE(std::isnan(log.Value(2, 2)));
  EXPECT_TRUE(std::isnan(log.Value(2, 3)));
  EXPECT_TRUE(std::isnan(log.Value(2, 4)));  // the short line's missing field
  EXPECT_EQ(log.Notes().shortLines, 1);
  EXPECT_EQ(log.Notes().longLines, 1);
  EXPECT_FLOAT_EQ(log.Value(2, 5), 14.0f);
}

TEST(DatalogText, ALastLineStillBeingWrittenIsLeftOutAndSaidSo) {
  // A log that grows while it is read ends in a part of a line.
  const Datalog& log = Read("RPM,MAP,AFR\n2000,60,14\n2100,6");
  EXPECT_EQ(log.Samples(), 1);
  EXPECT_TRUE(log.Notes().lastLineCut);
}

TEST(DatalogText, LogsThatCannotBeReadAreRefusedWithTheReason) {
  EXPECT_NE(Refusal("").find("no header"), std::string::npos);
  EXPECT_NE(Refusal("\n\n   \n").find("no header"), std::string::npos);
  EXPECT_NE(Refusal(std::string("RPM,MAP\n\x01\x00\xff,2\n", 14)).find("binary data"), std::string::npos);
  EXPECT_NE(Refusal("1000,50,14.7\n2000,60,14.1\n").find("no header line naming its columns: line 1"),
            std::string::npos);
  // A million columns: refused at the header, before anything is stored.
  std::string wide;
  for (int i = 0; i < 1000000; ++i) wide += "c,";
  wide += "c\n";
  EXPECT_NE(Refusal(wide).find("more than 256 columns"), std::string::npos);
  // More lines than a log may have.
  std::string tall = "RPM\n";
  tall.reserve(static_cast<size_t>(kMaxLogLines) * 2 + 16);
  for (int64_t i = 0; i <= kMaxLogLines; ++i) tall += "1\n";
  EXPECT_NE(Refusal(tall).find("more than the 1000000"), std::string::npos);
  // Lines times columns beyond what a log may hold.
  std::string heavy = "a";
  for (int i = 1; i < 200; ++i) heavy += ",a";
  heavy += "\n";
  const std::string line = std::string(199, ',') + "\n";
  for (int i = 0; i < 42000; ++i) heavy += line;
  EXPECT_NE(Refusal(heavy).find("values a log may hold"), std::string::npos);
}

TEST(DatalogFile, FilesBeyondTheLimitOrUnreadableAreRefused) {
  const fs::path folder = MakeTemporaryFolder("korvanel-log-");
  ASSERT_FALSE(folder.empty());
  Datalog log;
  std::string message;
  // A 2 GB file (sparse: it takes no disk) is refused by its size.
  const fs::path big = folder / "big.csv";
  { std::ofstream(big) << "RPM,MAP,AFR\n"; }
  fs::resize_file(big, uint64_t{2} << 30);
  EXPECT_FALSE(log.Read(big.string().c_str(), message));
  EXPECT_NE(message.find("larger than 64 MB"), std::string::npos) << message;
  EXPECT_FALSE(log.Read((folder / "missing.csv").string().c_str(), message));
  EXPECT_NE(message.find("cannot read"), std::string::npos) << message;
  EXPECT_FALSE(log.Read(folder.string().c_str(), message));  // a folder
  // A file that reads goes through the same text reader, and keeps its path.
  const fs::path small = folder / "small.csv";
  { std::ofstream(small) << "RPM,MAP,AFR\n2000,60,14\n"; }
  ASSERT_TRUE(log.Read(small.string().c_str(), message)) << message;
  EXPECT_EQ(log.Samples(), 1);
  EXPECT_EQ(log.Path(), small.string());
  fs::remove_all(folder);
}

TEST(DatalogMapping, AKeptMappingFindsItsColumnsByName) {
  Datalog first;
  std::string message;
  const std::string a = "Time,Engine Speed,Manifold,Sensor\n0,2000,60,0.9\n";
  ASSERT_TRUE(first.ReadText(a.data(), a.size(), "a.csv", message));
  LogMapping chosen = first.mapping;
  chosen.column[static_cast<int>(LogChannel::Mixture)] = 3;  // "Sensor" was not guessed
  chosen.mixtureUnit = MixtureUnit::Lambda;
  chosen.pressureUnit = PressureUnit::Bar;
  chosen.stoichiometric = 14.6;
  const std::string kept = MappingText(first, chosen);

  Datalog second;  // the same columns in another order
  const std::string b = "Sensor,Manifold,Engine Speed\n0.9,0.6,2000\n";
  ASSERT_TRUE(second.ReadText(b.data(), b.size(), "b.csv", message));
  LogMapping applied = second.mapping;
  ApplyMappingText(second, kept.c_str(), applied);
  EXPECT_EQ(applied.ColumnOf(LogChannel::Mixture), 0);
  EXPECT_EQ(applied.ColumnOf(LogChannel::Pressure), 1);
  EXPECT_EQ(applied.ColumnOf(LogChannel::Speed), 2);
  EXPECT_EQ(applied.ColumnOf(LogChannel::Time), -1);  // no "Time" column here
  EXPECT_EQ(applied.mixtureUnit, MixtureUnit::Lambda);
  EXPECT_EQ(applied.pressureUnit, PressureUnit::Bar);
  EXPECT_NEAR(applied.stoichiometric, 14.6, 1e-6);
}

}  // namespace
}  // namespace korvanel
