// Maps through real spreadsheet programs: gnumeric's ssconvert turning the
// tool's export into .xlsx and CSV and back, in an English and a German
// locale, with a block of formulas; pandas reading and writing CSV. These
// programs come from tools/install-deps.sh; the tests carry the CTest label
// "spreadsheet_programs", so `ctest -LE spreadsheet_programs` runs the rest.
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace korvanel {
namespace {

namespace fs = std::filesystem;

class SpreadsheetProgramTest : public CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    fs::copy(fs::path(KORVANEL_SOURCE_DIR) / "examples" / "demo", dir,
             fs::copy_options::recursive);
    ASSERT_EQ(RunShell("command -v ssconvert").status, 0)
        << "gnumeric's ssconvert is missing: run tools/install-deps.sh";
    // Every cell of Fuel Lo, exactly, as the tool exports it, after a
    // multiplication that leaves values of the map's finer steps.
    CliResult r = Run({"open", "demo.bin", "select", "Fuel Lo", "0", "0", "15", "19", "multiply",
                       "Fuel Lo", "1.0137", "export", "Fuel Lo", "map.csv", "export", "Fuel Lo",
                       "map.xlsx"});
    ASSERT_EQ(r.status, 0) << r.err;
    exact = Read("map.csv");
    ASSERT_NE(exact.find("703,121.25,156,"), std::string::npos) << exact.substr(0, 400);
  }
  // The map after importing FILE (into a map whose cells were all spoilt
  // first), exported again the same way; "" when the import failed.
  std::string Through(const std::string& file, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = options;
    for (const char* step : {"open", "demo.bin", "select", "Fuel Lo", "0", "0", "15", "19",
                             "multiply", "Fuel Lo", "0", "import-csv", "Fuel Lo"})
      args.push_back(step);
    args.push_back(file);
    args.insert(args.end(), {"export", "Fuel Lo", "back.csv"});
    CliResult r = Run(args);
    EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    if (r.status != 0) return "";
    return Read("back.csv");
  }
  // A shell prefix with a German locale of the test's own (built into the
  // test's folder by localedef, so that no locale needs installing).
  std::string German() {
    if (!fs::exists(dir / "locale" / "de_DE.UTF-8"))
      EXPECT_EQ(RunShell("mkdir -p locale && localedef -i de_DE -f UTF-8 locale/de_DE.UTF-8").status, 0)
          << "localedef cannot make de_DE.UTF-8 (package locales)";
    return "LOCPATH=" + Quoted((dir / "locale").string()) + " LC_ALL=de_DE.UTF-8 ";
  }
  std::string exact;
};

TEST_F(SpreadsheetProgramTest, GnumericsWorkbooksAndCsvComeBackExactly) {
  // gnumeric reads the tool's workbook and writes its own (shared strings, styles).
  ASSERT_EQ(RunShell("ssconvert map.xlsx gnumeric.xlsx").status, 0);
  EXPECT_EQ(Through("gnumeric.xlsx"), exact);
  // Its CSV in an English locale: commas, decimal points, labels quoted.
  ASSERT_EQ(RunShell("LC_ALL=C.UTF-8 ssconvert map.xlsx english.csv").status, 0);
  EXPECT_EQ(Through("english.csv"), exact);
  // In a German locale: commas between fields and quoted decimal commas ("153,75").
  ASSERT_EQ(RunShell(German() + "ssconvert map.xlsx german.csv").status, 0);
  const std::string german = Read("german.csv");
  EXPECT_NE(german.find("\"260,75\""), std::string::npos) << german.substr(0, 300);
  EXPECT_EQ(Through("german.csv"), exact);
  // Read in a German locale too, the tool then writing German CSV itself.
  CliResult r = Run({"--locale", "de_DE", "open", "demo.bin", "select", "Fuel Lo", "0", "0",
                     "15", "19", "multiply", "Fuel Lo", "1.0137", "export", "Fuel Lo", "de.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Through("german.csv", {"--locale", "de_DE"}), Read("de.csv"));
  // Its text export in German with semicolons, as LibreOffice writes German CSV.
  ASSERT_EQ(RunShell(German() + "ssconvert -T Gnumeric_stf:stf_assistant "
                     "-O 'separator=; locale=de_DE.UTF-8' map.xlsx semicolons.txt").status, 0);
  EXPECT_NE(Read("semicolons.txt").find(";\"260,75\";"), std::string::npos);
  EXPECT_EQ(Through("semicolons.txt"), exact);
}

TEST_F(SpreadsheetProgramTest, FormulasComputedByGnumericAreReadByTheirValues) {
  // A block of formulas multiplying the first cells by 1.05, computed by
  // gnumeric and saved as CSV (long digits) and as a workbook (cached values).
  Write("formulas.csv",
        "in/Hg,20.68 In/Hg,18.23 In/Hg\n703,=120*1.05,=153.75*1.05\n1000,=127.5*1.05,=162.5*1.05\n");
  ASSERT_EQ(RunShell("ssconvert formulas.csv formulas.xlsx && ssconvert formulas.xlsx computed.csv").status, 0);
  // What the products give when typed in as numbers, as the map stores them.
  Write("products.csv", "in/Hg,20.68 In/Hg,18.23 In/Hg\n703,126,161.4375\n1000,133.875,170.625\n");
  auto cells = [this](const char* file) {
    CliResult r = Run({"open", "demo.bin", "import-csv", "Fuel Lo", file, "get", "Fuel Lo", "0",
                       "0", "get", "Fuel Lo", "1", "0", "get", "Fuel Lo", "0", "1", "get",
                       "Fuel Lo", "1", "1", "get", "Fuel Lo", "2", "0"});
    EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    return r.out;
  };
  const std::string expected = cells("products.csv");
  EXPECT_EQ(expected.rfind("message: Import Map: rows 3 to 20 were not in the file and keep their "
                           "values; columns 3 to 16 were not in the file and keep their values\n", 0),
            0u)
      << expected;
  for (const char* file : {"formulas.xlsx", "computed.csv"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(cells(file), expected);
  }
}

TEST_F(SpreadsheetProgramTest, PandasFormsOfTheCsvAreRead) {
  ASSERT_EQ(RunShell("/usr/bin/python3 -c 'import pandas'").status, 0)
      << "python3-pandas is missing: run tools/install-deps.sh";
  struct {
    const char* name;
    const char* script;
  } forms[] = {
      // read_csv(f).to_csv(g): an index column in front.
      {"index.csv", "import pandas as p; p.read_csv('map.csv').to_csv('index.csv')"},
      {"plain.csv", "import pandas as p; p.read_csv('map.csv').to_csv('plain.csv', index=False)"},
      {"semicolons.csv",
       "import pandas as p; p.read_csv('map.csv').to_csv('semicolons.csv', sep=';', decimal=',', index=False)"},
      {"excel.xlsx", "import pandas as p; p.read_csv('map.csv').to_excel('excel.xlsx', index=False)"},
      {"upside.csv",
       "import pandas as p; p.read_csv('map.csv').iloc[::-1].to_csv('upside.csv', index=False)"},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    ASSERT_EQ(RunShell("/usr/bin/python3 -c " + Quoted(form.script)).status, 0);
    EXPECT_EQ(Through(form.name), exact);
  }
}

}  // namespace
}  // namespace korvanel
