// End-to-end tests of how korvanel-cli reports failures: files that are no regular files, saves
// that fail, names too long, assembler faults and output that cannot be written, each seen in
// the exit status and a line on standard error; a script's own message boxes do not count.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace korvanel {
namespace {

namespace fs = std::filesystem;

const std::string kScripts = kSmallLayout + R"(num own() { MsgBox("Failed to save", ""); return 1; }
num faulty() { return assemble("db 1 | db 300", 6000); }
void ImportNew() { if (OpenFile()) { ImportTable(512, 512, 3, 2, 3); } }
)";

class CliFailureTest : public CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    Write("autoexec.txt", kScripts);
    Write("rom.bin", std::string(32768, '\x11'));
    ASSERT_EQ(::mkfifo((dir / "demo.fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.bin");
  }
  // The tool under a time limit: a step that waited on the FIFO would end the
  // run with timeout's status 124 instead of hanging the test.
  CliResult RunGuarded(const std::vector<std::string>& args) {
    std::string command = "timeout 20 " + Quoted(ToolPath()) + " -C " + Quoted(dir.string());
    for (const std::string& arg : args) command += " " + Quoted(arg);
    return RunShell(command);
  }
};

TEST_F(CliFailureTest, EachFailureGivesExitStatusOneAndSaysWhyOnStandardError) {
  const std::string tooLong(600, 'x');
  struct Case {
    std::vector<std::string> args;
    std::string err, out;
  };
  const Case cases[] = {
      {{"open", "demo.fifo"},
       "korvanel-cli: open: demo.fifo: not a regular file\n",
       "message: Failed to open\n"},
      {{"open", "folder.bin"},
       "korvanel-cli: open: folder.bin: is a directory\n",
       "message: Failed to open\n"},
      {{"open", "missing.bin"},
       "korvanel-cli: open: missing.bin: no such file or directory\n",
       "message: Failed to open\n"},
      {{"open", "rom.bin", "save-as", "demo.fifo"},
       "korvanel-cli: save-as: demo.fifo: not a regular file; the image is still unsaved\n",
       "message: Failed to save\n"},
      {{"open", "rom.bin", "save-as", "no/such/folder.bin"},
       "korvanel-cli: save-as: no/such/folder.bin: no such file or directory; the image is "
       "still unsaved\n",
       "message: Failed to save\n"},
      {{"save"},
       "korvanel-cli: save: no image is loaded; nothing was written\n",
       "message: Failed to save\n"},
      {{"open", tooLong},
       "",
       "message: File name too long (600 characters; the limit is 511)\n"},
      {{"open", "rom.bin", "save-as", tooLong},
       "",
       "message: File name too long (600 characters; the limit is 511)\n"},
      {{"open", "rom.bin", "choose", "demo.fifo", "menu", "Import > 1.6"},
       "korvanel-cli: menu: demo.fifo: not a regular file\n",
       ""},
      {{"call", "faulty"},
       "",
       "message: Assembly failed at line 2: value 300 out of range for db\nfaulty = 0\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += (arg.size() > 40 ? "<600 x>" : arg) + " ";
    SCOPED_TRACE(shown);
    CliResult r = RunGuarded(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.out);
  }
  struct stat info {};
  ASSERT_EQ(::stat((dir / "demo.fifo").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO is still a FIFO";
  EXPECT_EQ(Read("rom.bin"), std::string(32768, '\x11'));
}

TEST_F(CliFailureTest, AScriptsOwnFailureMessageAndACancelledImportAreNoFailure) {
  CliResult r = RunGuarded({"call", "own", "open", "rom.bin", "menu", "Import > 1.6"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "message [\"\"]: \"Failed to save\"\nown = 1\n");
}

TEST_F(CliFailureTest, OutputThatCannotBeWrittenFailsTheRun) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
  // The inner redirection sends the tool's output to the full device.
  CliResult r = RunShell("( " + Quoted(ToolPath()) + " -C " + Quoted(dir.string()) +
                         " open rom.bin dump 0 >/dev/full )");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "korvanel-cli: cannot write the output: No space left on device\n");
  r = RunShell("( " + Quoted(ToolPath()) + " -C " + Quoted(dir.string()) +
               " open rom.bin >/dev/full )");
  EXPECT_EQ(r.status, 0) << "a run that prints nothing has nothing to lose";
}

// What loading leaves out is said as a message: a UTF-16 file, text past the
// capacity; a script file that is no regular file is a refused path. Each is
// a script problem too, which the tool prints on standard error.
TEST_F(CliFailureTest, ScriptsSayWhatWasDropped) {
  Write("autoexec.txt", "\xEF\xBB\xBFnum seven() { return 7; }");
  Write("wide.als", std::string("\xFF\xFEn\0u\0m\0", 8));
  CliResult r = RunGuarded({"call", "seven"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "wide.als:1: UTF-16 text: none of it was loaded (scripts are read as UTF-8 or ANSI text)\n");
  EXPECT_EQ(r.out,
            "message: wide.als is UTF-16 text: none of it was loaded (scripts are read as UTF-8 "
            "or ANSI text)\n"
            "seven = 7\n");
  ASSERT_EQ(::mkfifo((dir / "pipe.als").c_str(), 0600), 0);
  r = RunGuarded({"call", "seven"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "pipe.als:1: could not be opened (not a regular file): it was not loaded\n"
                   "wide.als:1: UTF-16 text: none of it was loaded (scripts are read as UTF-8 or ANSI text)\n");
  EXPECT_EQ(r.out.rfind("message: pipe.als could not be read (not a regular file): it was not loaded\n", 0), 0u)
      << r.out;
}

}  // namespace
}  // namespace korvanel

namespace korvanel {
namespace {

// The spreadsheet steps: every way they fail or are refused ends the run with
// status 1 and one line on standard error, and the map is unchanged.
TEST_F(CliFailureTest, SpreadsheetStepsThatFailGiveExitStatusOne) {
  Write("words.csv", "a,b\nc,d\n");
  Write("old.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
  Write("grid.csv", "1,2\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"open", "rom.bin", "import-csv", "0", "missing.csv"},
       "korvanel-cli: import-csv: missing.csv: No such file or directory\n"},
      {{"open", "rom.bin", "import-csv", "0", "words.csv"},
       "korvanel-cli: import-csv: words.csv: line 2, field 2 is not a number\n"},
      {{"open", "rom.bin", "import-csv", "0", "old.xls"},
       "korvanel-cli: import-csv: old.xls: the file is an .xls workbook: save it as .xlsx or CSV\n"},
      {{"open", "rom.bin", "import-csv", "0", "rom.bin"},
       "korvanel-cli: import-csv: rom.bin: the file is no text (it holds control bytes: an image "
       "or a program?)\n"},
      {{"open", "rom.bin", "paste", "0", "grid.csv"},
       "korvanel-cli: paste: no cell is selected\n"},
      {{"open", "rom.bin", "select", "0", "0", "0", "0", "0", "paste", "0", "words.csv"},
       "korvanel-cli: paste: line 2, field 2 is not a number\n"},
      {{"open", "rom.bin", "copy", "0"}, "korvanel-cli: copy: no cell is selected\n"},
      {{"open", "rom.bin", "export", "0", "no/such/folder.csv"},
       "korvanel-cli: export: no/such/folder.csv: No such file or directory\n"},
      {{"open", "rom.bin", "export", "0", "no/such/folder.xlsx"},
       "korvanel-cli: export: no/such/folder.xlsx: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    SCOPED_TRACE(shown);
    CliResult r = RunGuarded(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
  // And the same steps that work end with status 0.
  CliResult r = RunGuarded({"open", "rom.bin", "export", "0", "map.xlsx", "import-csv", "0",
                            "map.xlsx", "select", "0", "0", "0", "0", "0", "copy", "0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace korvanel
