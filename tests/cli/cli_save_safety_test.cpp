// End-to-end tests of korvanel-cli's saves: nothing is written without a loaded image, a
// read-only file or after a script that placed the maps did not finish, and an image
// opened and saved without edits keeps every byte.
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace korvanel {
namespace {

namespace fs = std::filesystem;

class CliSaveTest : public CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    Write("autoexec.txt", kSmallLayout);
    Write("good.bin", std::string(32768, '\x11'));
  }
  bool Exists(const std::string& name) const { return fs::exists(dir / name); }
};

// A save with no image loaded (none opened, or the last Open failed) is
// refused with a reason and exit status 1; the path is not touched.
TEST_F(CliSaveTest, WithoutALoadedImageEverySaveIsRefusedAndNothingIsWritten) {
  Write("writeonly.bin", std::string(32768, '\x22'));
  struct Case {
    std::vector<std::string> args;
    std::string err, out;
  };
  const std::string refused = "korvanel-cli: save: no image is loaded; nothing was written\n";
  const Case cases[] = {
      {{"save"}, refused, "message: Failed to save\n"},
      {{"save-as", "new.bin"},
       "korvanel-cli: save-as: no image is loaded; nothing was written\n",
       "message: Failed to save\n"},
      {{"menu", "Save"},
       "korvanel-cli: menu: no image is loaded; nothing was written\n",
       "message: Failed to save\n"},
      {{"open", "good.bin", "open", "missing.bin", "save"},
       "korvanel-cli: open: missing.bin: no such file or directory\n" + refused,
       "message: Failed to open\nmessage: Failed to save\n"},
      {{"open", "good.bin", "open", "missing.bin", "save-as", "new.bin"},
       "korvanel-cli: open: missing.bin: no such file or directory\n"
       "korvanel-cli: save-as: no image is loaded; nothing was written\n",
       "message: Failed to open\nmessage: Failed to save\n"},
      {{"open", "good.bin", "close", "save"}, refused, "message: Failed to save\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    SCOPED_TRACE(shown);
    CliResult r = Run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.out);
    EXPECT_FALSE(Exists("missing.bin"));
    EXPECT_FALSE(Exists("new.bin"));
    EXPECT_EQ(Read("good.bin"), std::string(32768, '\x11'));
  }
  // A refused Save As leaves no answer behind for a later dialog: the next
  // Save As names its own file.
  CliResult r = Run({"save-as", "stale.bin", "open", "good.bin", "save-as", "copy.bin"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(Exists("stale.bin"));
  EXPECT_EQ(Read("copy.bin"), std::string(32768, '\x11'));
}

// A file without write permission bits is not saved over, also when the tool
// runs as root; the message says the file is read-only.
TEST_F(CliSaveTest, AReadOnlyFileIsNotSavedOverAndTheMessageSaysSo) {
  Write("stock.bin", std::string(32768, '\x33'));
  ASSERT_EQ(::chmod((dir / "stock.bin").c_str(), 0444), 0);
  CliResult r = Run({"open", "stock.bin", "set", "Fuel Lo", "0", "0", "20", "save"});
  EXPECT_EQ(r.status, 1);
  // The edited column of 0x33 bytes under multiplier 51 takes the smallest
  // multiplier that holds it, and the other cell moves to its new step.
  EXPECT_EQ(r.err,
            "korvanel-cli: set: Fuel Lo, column 20.71 In/Hg: multiplier 51 \xE2\x86\x92 11, 1 other "
            "cell now in steps of 2.75\n"
            "korvanel-cli: save: stock.bin: the file is read-only; the image is still unsaved\n");
  EXPECT_EQ(r.out, "message: Failed to save\n");
  EXPECT_EQ(Read("stock.bin"), std::string(32768, '\x33'));
}

// Opened and saved without an edit, an image keeps every byte, whatever
// multipliers its fuel columns hold (larger than needed, 255, 0); an edit
// re-encodes only the column it changed.
TEST_F(CliSaveTest, AnImageSavedWithoutEditsKeepsEveryByteAndAnEditOnlyItsColumn) {
  std::mt19937 random(20);
  std::string image(32768, '\0');
  for (char& byte : image) byte = static_cast<char>(random() & 0xFF);
  // Fuel Lo at 256: 3 x 2 cells, then the multipliers 255, 9 and 0.
  const unsigned char fuel[] = {200, 17, 90, 3, 250, 40, 255, 9, 0};
  for (int i = 0; i < 9; ++i) image[256 + i] = static_cast<char>(fuel[i]);
  Write("random.bin", image);
  CliResult r = Run({"open", "random.bin", "save"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read("random.bin"), image);

  // Column 1 (cells 17 and 250 under multiplier 9) changed: it alone is
  // encoded anew, with the smallest multiplier that holds 600.
  r = Run({"open", "random.bin", "set", "Fuel Lo", "1", "0", "600", "save"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string saved = Read("random.bin");
  ASSERT_EQ(saved.size(), image.size());
  for (size_t i = 0; i < image.size(); ++i) {
    if (i == 256 + 1 || i == 259 + 1 || i == 262 + 1) continue;
    ASSERT_EQ(saved[i], image[i]) << "byte " << i;
  }
  EXPECT_EQ(static_cast<unsigned char>(saved[263]), 10);               // ceil(2400 / 255)
  EXPECT_EQ(static_cast<unsigned char>(saved[257]), 240);              // 600 * 4 / 10
  EXPECT_EQ(static_cast<unsigned char>(saved[260]), 250 * 9 / 10);     // 562.5 -> 225
}

// A script function that places the maps and does not finish (the work limit,
// the call-depth limit): the image opens for reading, but a save is refused
// with the function's name and exit status 1, and nothing is written. The
// same when the scripts' "save" itself does not finish.
TEST_F(CliSaveTest, NoSaveAfterALayoutFunctionOrSaveDidNotFinish) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> steps;
    std::string message, err;
  };
  const std::string runaway = "while (1) { while (1) { while (1) { } } }";
  const Case cases[] = {
      {"work limit in getlofuel",
       "num getlofuel() { " + runaway + " }",
       {"open", "good.bin", "save"},
       "message: Script function 'getlofuel' stopped: it ran past the work limit\n",
       "korvanel-cli: save: the layout function getlofuel did not finish; nothing was written\n"},
      {"call depth in gethiign",
       "num deeper() { return deeper(); } num gethiign() { return deeper(); }",
       {"open", "good.bin", "save-as", "copy.bin"},
       "message: Script function 'deeper' stopped: it ran past the call-depth limit of 1024 "
       "nested calls\n",
       "korvanel-cli: save-as: the layout function gethiign did not finish; nothing was written\n"},
      {"work limit in save",
       "void save() { " + runaway + " }",
       {"open", "good.bin", "save"},
       "",
       "korvanel-cli: save: the script function save did not finish; nothing was written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("autoexec.txt", kSmallLayout + c.script + "\n");
    CliResult r = Run(c.steps);
    EXPECT_EQ(r.status, 1);
    // The scripts' own problem lines (a loop at its pass limit) come first.
    ASSERT_GE(r.err.size(), c.err.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - c.err.size()), c.err);
    EXPECT_NE(r.out.find("message: Failed to save\n"), std::string::npos) << r.out;
    if (!c.message.empty()) {
      EXPECT_EQ(r.out.rfind(c.message, 0), 0u) << r.out;
    }
    EXPECT_EQ(Read("good.bin"), std::string(32768, '\x11'));
    EXPECT_FALSE(Exists("copy.bin"));
  }
}

// A reload reopens the file as it is on disk: changes not saved are dropped,
// and one line on standard error says how many.
TEST_F(CliSaveTest, AReloadWithUnsavedChangesSaysWhatItDropped) {
  CliResult r = Run({"open", "good.bin", "set", "Ign Lo", "0", "0", "20", "reload", "get", "Ign Lo",
                     "0", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "korvanel-cli: reload: unsaved changes dropped: 1 changed cell, 0 changed bytes\n");
  EXPECT_EQ(r.out, "-1.75\n") << "the cell as the file holds it";
  r = Run({"open", "good.bin", "set", "Ign Lo", "0", "0", "20", "set", "Ign Lo", "1", "0", "21",
           "writeback", "reload"});
  EXPECT_EQ(r.err, "korvanel-cli: reload: unsaved changes dropped: 2 changed cells, 2 changed bytes\n");
  r = Run({"open", "good.bin", "reload"});
  EXPECT_EQ(r.err, "") << "nothing unsaved, nothing said";
}

// A comparison file that is not a whole image gets the size note Open gives;
// the cells its bytes do not hold are neither compared nor taken. A take with
// nothing compared says so and fails the run.
TEST_F(CliSaveTest, AShortComparisonFileIsSaidAndOnlyWhatItHoldsIsComparedOrTaken) {
  Write("short.bin", std::string(300, '\x22'));  // Fuel Lo (256 to 264), nothing beyond
  Write("empty.bin", "");
  const std::vector<std::string> takeAll = {
      "select", "Ign Lo", "0", "0", "2", "1", "take", "Ign Lo",
      "select", "Fuel Lo", "0", "0", "2", "1", "take", "Fuel Lo",
      "select", "Fuel Hi", "0", "0", "2", "1", "take", "Fuel Hi",
      "get", "Ign Lo", "0", "0", "get", "Fuel Lo", "0", "0", "get", "Fuel Hi", "0", "0"};
  std::vector<std::string> steps = {"open", "good.bin", "compare", "short.bin", "diff"};
  steps.insert(steps.end(), takeAll.begin(), takeAll.end());
  CliResult r = Run(steps);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.rfind("korvanel-cli: compare: short.bin: 300 bytes: the rest reads as 0; cells "
                        "beyond it are not compared\n",
                        0),
            0u)
      << r.err;
  EXPECT_NE(r.out.find("\n6 cells and "), std::string::npos) << r.out;
  // Ign Lo and Fuel Hi keep their own cells; Fuel Lo takes 0x22 x 0x22 / 4
  // (289, or the nearest value its column stores).
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(r.out.substr(at, end - at));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "-1.75") << r.out;
  EXPECT_NEAR(std::stod(lines[lines.size() - 2]), 289.0, 0.5) << r.out;
  EXPECT_EQ(lines[lines.size() - 1], "72.25") << r.out;

  steps = {"open", "good.bin", "compare", "empty.bin", "diff"};
  steps.insert(steps.end(), takeAll.begin(), takeAll.end());
  r = Run(steps);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "korvanel-cli: compare: empty.bin: 0 bytes: the rest reads as 0; cells beyond it are "
            "not compared\n");
  EXPECT_NE(r.out.find("\n0 cells and "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - 18), "-1.75\n72.25\n72.25\n") << r.out;

  r = Run({"open", "good.bin", "select", "Ign Lo", "0", "0", "0", "0", "take", "Ign Lo"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "korvanel-cli: take: nothing is compared: File > Compare With... loads an image to take "
            "from\n");
}

// A runaway loop of costly built-ins stops at the work limit as any other:
// each call is charged by its work (a file opened, a line shown), so far
// fewer calls fit the budget than plain statements would. "loadscript" of a
// missing file makes none.
TEST_F(CliSaveTest, CostlyBuiltInsCountAgainstTheWorkBudgetAndLoadscriptMakesNoFile) {
  struct Case {
    const char* call;
    int most;  // calls that fit the budget of 2^26 units at the built-in's charge
  };
  const Case cases[] = {{"loadscript(\"missing.als\")", (1 << 26) / 4096},
                        {"StatusText(\"busy\")", (1 << 26) / 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    Write("autoexec.txt", kSmallLayout + "num n = 0;\nvoid spin() { while (1) { while (1) { " +
                              c.call + "; n = n + 1; } } }\nnum count() { return n; }\n");
    CliResult r = Run({"call", "spin", "call", "count"});
    EXPECT_NE(r.out.find("message: Script function 'spin' stopped: it ran past the work limit\n"),
              std::string::npos)
        << r.out.substr(0, 300);
    const size_t at = r.out.rfind("count = ");
    ASSERT_NE(at, std::string::npos);
    const int calls = std::stoi(r.out.substr(at + 8));
    EXPECT_GT(calls, 0);
    EXPECT_LE(calls, c.most + 1);
    EXPECT_FALSE(Exists("missing.als"));
  }
}

// A script's table write follows the one rule for cells: a value beyond
// single precision, an infinity or NaN is refused, the cell keeps its value,
// and the run says so where the call stands.
TEST_F(CliSaveTest, AScriptsTableWriteOfANumberNoCellHoldsIsRefused) {
  Write("good.bin", std::string(32768, '\0'));
  CliResult r = Run({"open", "good.bin", "eval", "settablevalue(0, 0, 0, 1e39)", "eval",
                     "settablevalue(1, 0, 0, 0/0)", "eval", "settablevalue(0, 1, 0, 12.5)", "get",
                     "Fuel Lo", "0", "0", "get", "Fuel Lo", "1", "0", "get", "Fuel Lo", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "settablevalue(0, 0, 0, 1e39) = 0\n"
            "settablevalue(1, 0, 0, 0/0) = 0\n"
            "settablevalue(0, 1, 0, 12.5) = 12.5\n"
            "0\n0\n12.5\n");
  EXPECT_NE(r.err.find("settablevalue: the value 1e+39 is too large for a cell; the cell keeps its value"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("is not a number; the cell keeps its value"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace korvanel
