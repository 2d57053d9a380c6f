// End-to-end tests of korvanel-cli: a small image and scripts in a fresh folder, the built tool run on them.
#include <algorithm>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace korvanel {
namespace {

namespace fs = std::filesystem;

// A layout of 3 x 2 maps. Axes: pressure at 8 (bytes 255, 128, 0 with scale 1.5:
// 7.34 psi, 7.33 In/Hg, 7.34 psi), low rpm at 16 (bytes 1, 64: 507 and 1000).
// Ign Lo at 512; Fuel Lo at 256 with its multipliers 1, 3, 0 at 262.
const std::string kScripts = kSmallLayout + R"(num answer() { return readbyte(512); }
num fraction() { return 0.1; }
void open() { MsgBox("opened", ""); }
void close() { MsgBox("closing", "Bye"); }
void ImportNew() { if (OpenFile()) { ImportTable(512, 512, 3, 2, 3); PopulateTables(); } }
MsgBox("started", "");
)";

using Result = CliResult;

class CliTest : public CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    Write("autoexec.txt", kScripts);
    std::vector<unsigned char> image(32768, 0);
    const unsigned char pressure[] = {255, 128, 0};
    const unsigned char rpm[] = {1, 64};
    const unsigned char fuel[] = {40, 80, 0, 200, 1, 2, 1, 3, 0};
    const unsigned char ignition[] = {24, 255, 0, 64, 25, 26};
    std::copy(std::begin(pressure), std::end(pressure), image.begin() + 8);
    std::copy(std::begin(rpm), std::end(rpm), image.begin() + 16);
    std::copy(std::begin(fuel), std::end(fuel), image.begin() + 256);
    std::copy(std::begin(ignition), std::end(ignition), image.begin() + 512);
    Write("rom.bin", std::string(image.begin(), image.end()));
  }
};

TEST_F(CliTest, OpenDumpsTheMapsWithTheirLabels) {
  Result r = Run({"open", "rom.bin", "dump", "Ign Lo", "dump", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "message [\"\"]: \"started\"\n"
            "message [\"\"]: \"opened\"\n"
            "in/Hg\t7.34 psi\t7.33 In/Hg\t7.34 psi\n"
            "507\t0.00\t57.75\t-6.00\n"
            "1000\t10.00\t0.25\t0.50\n"
            "in/Hg\t7.34 psi\t7.33 In/Hg\t7.34 psi\n"
            "507\t10.00\t60.00\t0.00\n"
            "1000\t50.00\t0.75\t0.00\n"
            "message [\"Bye\"]: \"closing\"\n");
}

TEST_F(CliTest, ScriptProblemsNameTheirFileAndLineAndCheckFailsOnThem) {
  Write("broken.als", "num f() {\n  return 1;\n\nnum g() { return 2; }\n");
  Write("another.als", "num h() {\n  undeclared = 4;\n  return 0;\n}\n");
  Result r = Run({"call", "h", "call", "h", "check", "call", "f"});
  EXPECT_EQ(r.status, 1);
  const std::string open = "broken.als:1: '{' is never closed: everything after it belongs to it\n";
  const std::string assigned = "another.als:2: 'undeclared' is assigned but not declared: the value is lost\n";
  // As found on standard error, each once; all of them again from check, which ends the steps.
  EXPECT_EQ(r.err, open + assigned);
  EXPECT_EQ(r.out, "message [\"\"]: \"started\"\nh = 0\nh = 0\n" + open + assigned +
                       "message [\"Bye\"]: \"closing\"\n");
}

TEST_F(CliTest, LinesAndCallsWithArgumentsRunAgainstTheScripts) {
  Write("sum.als", "num sum(num a, num b) { return a + b; }\nnum count = 0;\nvoid open() { count = count + 1; }\n");
  Result r = Run({"open", "rom.bin", "call", "sum", "40", "2", "eval", "readbyte(8) + count", "eval",
                  "count = 7", "reload", "eval", "count", "call", "nosuch"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "korvanel-cli: call: no script declares 'nosuch'\n");
  // The reload closes through the scripts' close, runs the start-up message and
  // opens the image again: the fresh scripts count one open.
  EXPECT_EQ(r.out,
            "message [\"\"]: \"started\"\n"
            "message [\"\"]: \"opened\"\n"
            "sum = 42\n"
            "readbyte(8) + count = 256\n"
            "count = 7 = 7\n"
            "message [\"Bye\"]: \"closing\"\n"
            "message [\"\"]: \"started\"\n"
            "message [\"\"]: \"opened\"\n"
            "count = 1\n"
            "nosuch = 0\n"
            "message [\"Bye\"]: \"closing\"\n");
}

TEST_F(CliTest, RawDumpsAndBytesShowTheImage) {
  Result r = Run({"open", "rom.bin", "dump", "Ign Lo", "raw", "bytes", "0x200", "6", "bytes",
                  "0xFFFFD", "16", "bytes", "0", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Ign Lo's cells under the same labels as their values (-6.00 is byte 0x00,
  // 57.75 byte 0xFF); the area ends after 0xFFFFF, and a count of 0 prints nothing.
  EXPECT_EQ(r.out,
            "message [\"\"]: \"started\"\n"
            "message [\"\"]: \"opened\"\n"
            "in/Hg\t7.34 psi\t7.33 In/Hg\t7.34 psi\n"
            "507\t18\tFF\t00\n"
            "1000\t40\t19\t1A\n"
            "0x0200  18 FF 00 40 19 1A\n"
            "0xFFFFD  00 00 00\n"
            "message [\"Bye\"]: \"closing\"\n");
}

TEST_F(CliTest, CellsAreSetEncodedAndSaved) {
  Result r = Run({"open", "rom.bin", "call", "answer", "set", "Ign Lo", "0", "0", "12.6", "get",
                  "Ign Lo", "0", "0", "writeback", "get", "2", "0", "0", "save-as", "out.bin",
                  "call", "fraction"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "message [\"\"]: \"started\"\n"
            "message [\"\"]: \"opened\"\n"
            "answer = 24\n"
            "12.5\n"  // a typed value goes to its nearest stored step at once
            "12.5\n"  // so that the encoding, byte 74 read back, changes nothing
            "fraction = 0.10000000000000001\n"
            "message [\"Bye\"]: \"closing\"\n");
  std::string saved = Read("out.bin");
  ASSERT_EQ(saved.size(), 32768u);
  EXPECT_EQ(static_cast<unsigned char>(saved[512]), 74);
  EXPECT_EQ(Read("rom.bin")[512], 24) << "Save As leaves the opened file alone";

  // Save writes back to the file that was opened; a later run reads the edit.
  r = Run({"open", "rom.bin", "set", "Fuel Lo", "2", "1", "100", "save"});
  EXPECT_EQ(r.status, 0) << r.err;
  r = Run({"open", "rom.bin", "get", "Fuel Lo", "2", "1", "get", "0", "0", "0"});
  EXPECT_NE(r.out.find("\"opened\"\n100\n10\n"), std::string::npos) << r.out;
}

TEST_F(CliTest, SelectionIsExactlyTheRectangleAndAdjustmentsTouchOnlyIt) {
  // Corners in either order; a corner beyond the map reaches only its used cells.
  Result r = Run({"open", "rom.bin", "select", "Ign Lo", "2", "5", "1", "1", "add", "Ign Lo",
                  "-0.25", "multiply", "Ign Lo", "2", "dump", "Ign Lo"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("507\t0.00\t57.75\t-6.00\n"
                       "1000\t10.00\t0.00\t0.50\n"),
            std::string::npos)
      << r.out;
  r = Run({"open", "rom.bin", "select", "Ign Lo", "0", "0", "0", "0", "select", "Ign Lo", "1",
           "0", "1", "0", "add", "Ign Lo", "1", "get", "Ign Lo", "0", "0", "get", "Ign Lo", "1",
           "0"});
  // 57.75 + 1 is more than an ignition byte holds: it is set to the limit, and said.
  EXPECT_NE(r.out.find("\n0\n57.75\n"), std::string::npos) << "the second select replaces the first";
  EXPECT_EQ(r.err, "korvanel-cli: add: 1 value in Ign Lo set to 57.75, the largest it stores\n");
}

TEST_F(CliTest, RefusedCommandLinesRunNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{"open", "rom.bin", "explode"}, "korvanel-cli: unknown step 'explode' (see --help)\n"},
      {{"open", "rom.bin", "get", "Ign Lo", "1"}, "korvanel-cli: get needs TABLE COL ROW\n"},
      {{"dump", "Ign Mid"},
       "korvanel-cli: dump: unknown table 'Ign Mid' (\"Fuel Lo\", \"Fuel Hi\", \"Ign Lo\", "
       "\"Ign Hi\" or 0 to 3)\n"},
      {{"save", "-C", "."}, "korvanel-cli: unknown step '-C' (see --help)\n"},
  };
  for (const Case& c : cases) {
    Result r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.reason);
    EXPECT_EQ(r.out, "") << "the scripts must not have started";
  }
  Result r = Run({"-C"}, false);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "korvanel-cli: -C needs a directory\n");
}

TEST_F(CliTest, HelpAndAMissingFolder) {
  Result r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: korvanel-cli [-C DIR] [-L LAYOUT] [--locale NAME] STEP...\n", 0), 0u) << r.out;
  for (const char* step : {"dump TABLE", "view grid|2D|3D", "png TABLE FILE WIDTH HEIGHT",
                           "controls", "click INDEX", "pick INDEX ITEM", "type INDEX TEXT",
                           "turn YAW PITCH"})
    EXPECT_NE(r.out.find(std::string("\n  ") + step), std::string::npos) << step;

  r = Run({"-C", (dir / "nowhere").string(), "populate"}, false);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("korvanel-cli: cannot enter '"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

// -L names the folder of the scripts; the image stays named from the folder the
// tool runs in. A folder without scripts is never written to.
TEST_F(CliTest, ALayoutFolderGivesTheScriptsAndTheImageStaysWhereItIsNamed) {
  fs::create_directories(dir / "layout");
  fs::create_directories(dir / "empty");
  fs::rename(dir / "autoexec.txt", dir / "layout" / "autoexec.txt");
  const std::string expected =
      "message [\"\"]: \"started\"\n"
      "message [\"\"]: \"opened\"\n"
      "57.75\n"
      "message [\"Bye\"]: \"closing\"\n";
  for (const char* option : {"-L", "--layout"}) {
    Result r = Run({option, "layout", "open", "rom.bin", "get", "Ign Lo", "1", "0"});
    EXPECT_EQ(r.status, 0) << option << ": " << r.err;
    EXPECT_EQ(r.err, "") << option;
    EXPECT_EQ(r.out, expected) << option;
  }
  // The folder dialog of Open Layout Folder... takes its answer from choose.
  Result r = Run({"choose", "layout", "menu", "Open Layout Folder...", "open", "rom.bin", "get",
                  "Ign Lo", "1", "0"});
  EXPECT_EQ(r.err, "korvanel-cli: no scripts were found in the current directory (no "
                   "autoexec.txt and no .als file): no layout is loaded\n");
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.status, 0) << "a start folder without scripts is no failure";

  // No scripts: said on standard error, nothing made; named with -L, a failure.
  r = Run({"get", "Ign Lo", "1", "0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "0\n");
  EXPECT_NE(r.err.find("no scripts were found in the current directory"), std::string::npos) << r.err;
  r = Run({"-L", "empty", "get", "Ign Lo", "1", "0"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "korvanel-cli: no scripts were found in empty (no autoexec.txt and no .als "
                   "file): no layout is loaded\n");
  EXPECT_TRUE(fs::is_empty(dir / "empty"));
  EXPECT_FALSE(fs::exists(dir / "autoexec.txt"));
  EXPECT_EQ(Run({"-L"}, false).err, "korvanel-cli: -L needs a directory\n");
}

TEST_F(CliTest, ArgumentsMayBeginWithADash) {
  Write("-odd.bin", Read("rom.bin"));
  Result r = Run({"open", "-odd.bin", "set", "Fuel Hi", "-1", "0", "5", "get", "Fuel Lo", "-1",
                  "0", "set", "2", "0", "0", "-2.5", "get", "2", "0", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "message [\"\"]: \"started\"\n"
            "message [\"\"]: \"opened\"\n"
            "0\n"       // a cell outside the store reads 0
            "-2.5\n"
            "message [\"Bye\"]: \"closing\"\n");
}

TEST_F(CliTest, MenuCommandsActAsTheMainWindowDoes) {
  // "Open" answers its dialog from the choose queue; "Exit" closes the image and
  // ends the steps, and the program's end closes once more.
  Result r = Run({"choose", "rom.bin", "menu", "&Open", "get", "Ign Lo", "1", "0", "menu",
                  "Import P30", "menu", "Exit", "call", "answer"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "message [\"\"]: \"started\"\n"
            "message [\"\"]: \"opened\"\n"
            "57.75\n"
            "message [\"Bye\"]: \"closing\"\n"
            "message [\"Bye\"]: \"closing\"\n");
  // "Save As" without a chosen file is a cancelled dialog: nothing is written.
  r = Run({"open", "rom.bin", "menu", "Save As"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
      << "autoexec.txt and rom.bin only";
}

TEST_F(CliTest, ChosenFilesAnswerTheScriptsDialogsInTurn) {
  std::string donor = Read("rom.bin");
  for (int i = 0; i < 6; ++i) donor[512 + i] = static_cast<char>(100 + i);  // 19.00 to 20.25
  Write("donor.bin", donor);
  // The open step takes its own file; the chosen one waits for the import's
  // dialog; the second import finds no answer, counts as cancelled and leaves
  // the cell set in between alone.
  Result r = Run({"choose", "donor.bin", "open", "rom.bin", "menu", "Import > 1.6", "get",
                  "Ign Lo", "1", "1", "set", "Ign Lo", "1", "1", "1", "menu", "Import > 1.6",
                  "get", "Ign Lo", "1", "1", "dump", "Ign Lo"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "message [\"\"]: \"started\"\n"
            "message [\"\"]: \"opened\"\n"
            "20\n"
            "1\n"
            "in/Hg\t7.34 psi\t7.33 In/Hg\t7.34 psi\n"
            "507\t19.00\t19.25\t19.50\n"
            "1000\t19.75\t1.00\t20.25\n"
            "message [\"Bye\"]: \"closing\"\n");
}

TEST_F(CliTest, AFailedOpenIsReportedAndTheStepsGoOn) {
  Result r = Run({"open", "missing.bin", "call", "fraction"});
  EXPECT_EQ(r.status, 1) << "the program reported a failure";
  EXPECT_EQ(r.err, "korvanel-cli: open: missing.bin: no such file or directory\n");
  EXPECT_EQ(r.out,
            "message [\"\"]: \"started\"\n"
            "message: Failed to open\n"
            "fraction = 0.10000000000000001\n"
            "message [\"Bye\"]: \"closing\"\n");
}

// A layout function that never ends, called for every cell of an Open: the
// whole Open shares one work budget, so it ends after that budget (about two
// seconds) with one message, and the next step has a budget of its own.
TEST_F(CliTest, AnOpenWhoseLayoutFunctionRunsAwayEndsWithOneMessage) {
  Write("autoexec.txt", kScripts + "num spins; num getlofuel() { spins = spins + 1;"
                                   " while (1) { while (1) { while (1) { } } } }"
                                   "num getspins() { return spins; }\n");
  Result r = Run({"open", "rom.bin", "call", "getspins", "call", "fraction"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "message [\"\"]: \"started\"\n"
            "message [\"\"]: \"opened\"\n"
            "message: Script function 'getlofuel' stopped: it ran past the work limit\n"
            "getspins = 1\n"
            "fraction = 0.10000000000000001\n"
            "message [\"Bye\"]: \"closing\"\n");
}

#if !KORVANEL_CLI_PICTURES
TEST_F(CliTest, WithoutQtPicturesAreRefusedAndEverythingElseWorks) {
  Result r = Run({"open", "rom.bin", "view", "2D", "png", "Ign Lo", "map.png", "100", "50"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "korvanel-cli: png: this korvanel-cli was built without Qt and cannot draw "
                   "pictures\n");
  EXPECT_EQ(r.out, "") << "refused before the scripts start";
  EXPECT_FALSE(fs::exists(dir / "map.png"));
  r = Run({"open", "rom.bin", "view", "2D", "get", "Ign Lo", "1", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\n57.75\n"), std::string::npos) << r.out;
}
#endif

}  // namespace
}  // namespace korvanel
