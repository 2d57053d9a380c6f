// Tests of the command line of korvanel-cli: what is accepted, and what is refused and why.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "app/main_menu.h"
#include "cli/cli_steps.h"

namespace korvanel {
namespace {

// Puts the program name in front, as main receives it. The vector is taken by value, so the
// caller's list stays unchanged. Unlike main's argv, the array has no null pointer after the last
// entry, so the parser must go by the count.
bool Parse(std::vector<const char*> args, CommandLine& line, std::string& reason,
           bool canDrawPictures = true) {
  args.insert(args.begin(), "korvanel-cli");
  return ParseCommandLine(static_cast<int>(args.size()), args.data(), line, reason,
                          canDrawPictures);
}

// Each step takes a fixed number of arguments, whatever they look like, so "-x.bin" and "-dir" are
// values and not options. The exception is dump, which may take one more word.
TEST(CliCommandLine, StepsAreReadWithTheirArgumentsAsTheyStand) {
  CommandLine line;
  std::string reason;
  ASSERT_TRUE(Parse({"-C", "-dir", "open", "-x.bin", "set", "Fuel Hi", "-1", "31", "-2.5e3",
                     "select", "ign lo", "3", "0", "0", "5", "add", "3", "-0.25", "call", "-C",
                     "menu", "&Import P75/72", "dump", "0"},
                    line, reason))
      << reason;
  EXPECT_EQ(line.directory, "-dir");
  ASSERT_EQ(line.steps.size(), 7u);
  EXPECT_EQ(line.steps[0].kind, StepKind::Open);
  EXPECT_EQ(line.steps[0].text, "-x.bin");
  const Step& set = line.steps[1];
  EXPECT_EQ(set.kind, StepKind::Set);
  EXPECT_EQ(set.table, 1);
  // Column -1 is accepted here: the parser checks the form of a cell position, not whether the
  // table has such a cell.
  EXPECT_EQ(set.whole[0], -1);
  EXPECT_EQ(set.whole[1], 31);
  EXPECT_EQ(set.number, -2500);
  const Step& select = line.steps[2];
  EXPECT_EQ(select.table, 2);
  // The corners stay in the order typed, C1 R1 C2 R2. Here C1 = 3 lies right of C2 = 0, and the
  // parser does not swap them.
  EXPECT_EQ(std::vector<int>(select.whole, select.whole + 4), (std::vector<int>{3, 0, 0, 5}));
  EXPECT_EQ(line.steps[3].table, 3);
  EXPECT_EQ(line.steps[3].number, -0.25);
  EXPECT_EQ(line.steps[4].text, "-C");  // a step's argument, not the option
  // The menu text is turned into its command number while parsing, so an unknown item is refused
  // before any step runs.
  EXPECT_EQ(line.steps[5].command, kImportP72Command);
  EXPECT_EQ(line.steps[6].kind, StepKind::Dump);
  EXPECT_EQ(line.steps[6].table, 0);
}

// Whole numbers are read as the built-ins read theirs, but must fill the
// argument: blanks and a sign may lead, and numbers beyond the int range are cut
// to its nearest end.
TEST(CliCommandLine, WholeNumberArgumentsMayHaveLeadingBlanksAndASign) {
  CommandLine line;
  std::string reason;
  ASSERT_TRUE(Parse({"get", "0", " +2", "\t-3", "get", "1", "99999999999999999999", "-4294967296"},
                    line, reason))
      << reason;
  ASSERT_EQ(line.steps.size(), 2u);
  EXPECT_EQ(line.steps[0].whole[0], 2);
  EXPECT_EQ(line.steps[0].whole[1], -3);
  // Twenty nines are cut to INT_MAX and -4294967296, which is -2^32, to INT_MIN. Keeping only the
  // low 32 bits of the latter would give 0, a valid cell index.
  EXPECT_EQ(line.steps[1].whole[0], INT_MAX);
  EXPECT_EQ(line.steps[1].whole[1], INT_MIN);
  // In turn: no digits, a sign alone, a trailing blank, a hexadecimal number and a blank between
  // sign and digits. Each stands where the column belongs, followed by a good row, so the count of
  // arguments is not what fails.
  for (const char* refused : {"", "+", "2 ", "0x10", "- 2"}) {
    EXPECT_FALSE(Parse({"get", "0", refused, "1"}, line, reason)) << '"' << refused << '"';
  }
}

TEST(CliCommandLine, ViewPictureAndControlSteps) {
  CommandLine line;
  std::string reason;
  ASSERT_TRUE(Parse({"view", "grid", "view", "2d", "view", "3D", "png", "Fuel Hi", "-x.png", "1",
                     "8192", "controls", "click", "5", "pick", "5", "-1", "type", "3", "",
                     "type", "0", "-2.5 V"},
                    line, reason))
      << reason;
  ASSERT_EQ(line.steps.size(), 9u);
  // The three view steps come first on the line, so a step's index is also its mode: 0 for the
  // grid, 1 for 2D and 2 for 3D.
  for (int mode = 0; mode < 3; ++mode) {
    EXPECT_EQ(line.steps[mode].kind, StepKind::View);
    EXPECT_EQ(line.steps[mode].whole[0], mode);
  }
  const Step& png = line.steps[3];
  EXPECT_EQ(png.kind, StepKind::Png);
  EXPECT_EQ(png.table, 1);
  EXPECT_EQ(png.text, "-x.png");
  // Both limits of the size, 1 and 8192, are themselves allowed.
  EXPECT_EQ(png.whole[0], 1);
  EXPECT_EQ(png.whole[1], 8192);
  EXPECT_EQ(line.steps[4].kind, StepKind::Controls);
  EXPECT_EQ(line.steps[5].kind, StepKind::Click);
  EXPECT_EQ(line.steps[5].whole[0], 5);
  EXPECT_EQ(line.steps[6].kind, StepKind::Pick);
  EXPECT_EQ(std::vector<int>(line.steps[6].whole, line.steps[6].whole + 2),
            (std::vector<int>{5, -1}));  // a missing item is the run's to report
  EXPECT_EQ(line.steps[7].kind, StepKind::Type);
  EXPECT_EQ(line.steps[7].whole[0], 3);
  // An empty argument still counts as one, so "type 3" with an empty text is complete; only a
  // missing argument is refused.
  EXPECT_EQ(line.steps[7].text, "");
  EXPECT_EQ(line.steps[8].text, "-2.5 V");
}

TEST(CliCommandLine, TurnTakesYawAndPitchInDegrees) {
  CommandLine line;
  std::string reason;
  // Angles may have a fraction or an exponent, unlike the whole numbers of the other steps. The
  // values used are exact in binary, so they can be compared with EXPECT_EQ.
  ASSERT_TRUE(Parse({"turn", "-400.5", "95", "turn", "0", "-1e3"}, line, reason)) << reason;
  ASSERT_EQ(line.steps.size(), 2u);
  EXPECT_EQ(line.steps[0].kind, StepKind::Turn);
  // Taken as written; the view itself wraps the yaw and holds the pitch.
  EXPECT_EQ(line.steps[0].angles[0], -400.5);
  EXPECT_EQ(line.steps[0].angles[1], 95);
  EXPECT_EQ(line.steps[1].angles[1], -1000);
  // The line break and the two blanks in the pattern require turn to have a usage line of its own.
  EXPECT_NE(UsageText().find("\n  turn YAW PITCH "), std::string::npos);
}

// The second line lacks png's arguments and the third has a width of 0, yet both give the same
// reason as the complete one. The check for picture support therefore comes before the checks of
// count and range.
TEST(CliCommandLine, WithoutPicturesEveryPngStepIsRefusedUpFront) {
  const char* reason = "png: this korvanel-cli was built without Qt and cannot draw pictures";
  for (std::vector<const char*> args :
       {std::vector<const char*>{"png", "0", "a.png", "10", "10"},
        std::vector<const char*>{"open", "a.bin", "png"},
        std::vector<const char*>{"png", "0", "a.png", "0", "10"}}) {
    CommandLine line;
    std::string why;
    EXPECT_FALSE(Parse(args, line, why, false));
    EXPECT_EQ(why, reason);
  }
  CommandLine line;
  std::string why;
  // View and control steps do not depend on picture support and are still accepted.
  EXPECT_TRUE(Parse({"view", "2D", "click", "1"}, line, why, false)) << why;
  EXPECT_NE(UsageText(false).find("not in this build"), std::string::npos);
  EXPECT_EQ(UsageText(true).find("not in this build"), std::string::npos);
}

TEST(CliCommandLine, RefusalsNameTheirReason) {
  struct Case {
    std::vector<const char*> args;
    const char* reason;
  };
  // Each line has one fault, and the exact text shows which check caught it. For cells, "nan" and
  // "inf" are no numbers at all, while 1e39 and -3.5e38 are finite but beyond single precision,
  // whose largest value is about 3.4e38. Angles have a single wording for all of these, so 1e999,
  // which overflows a double, is simply not an angle.
  const std::vector<Case> cases = {
      {{"frobnicate"}, "unknown step 'frobnicate' (see --help)"},
      {{"open", "a.bin", "-C", "x"}, "unknown step '-C' (see --help)"},  // only before the first step
      {{"-C"}, "-C needs a directory"},
      {{"open"}, "open needs FILE"},
      {{"get", "Fuel Lo", "1"}, "get needs TABLE COL ROW"},
      {{"select", "0", "1", "2", "3"}, "select needs TABLE C1 R1 C2 R2"},
      {{"dump", "Fuel Mid"},
       "dump: unknown table 'Fuel Mid' (\"Fuel Lo\", \"Fuel Hi\", \"Ign Lo\", \"Ign Hi\" or 0 to 3)"},
      {{"dump", "4"},
       "dump: unknown table '4' (\"Fuel Lo\", \"Fuel Hi\", \"Ign Lo\", \"Ign Hi\" or 0 to 3)"},
      {{"get", "0", "1x", "2"}, "get: '1x' is not a whole number"},
      {{"get", "0", "1.5", "2"}, "get: '1.5' is not a whole number"},
      {{"set", "0", "1", "2", "abc"}, "set: 'abc' is not a number"},
      {{"add", "0", ""}, "add: '' is not a number"},
      // Cells hold finite single-precision numbers, by the rule of paste and import.
      {{"set", "0", "1", "2", "nan"}, "set: 'nan' is not a number"},
      {{"set", "0", "1", "2", "inf"}, "set: 'inf' is not a number"},
      {{"set", "0", "1", "2", "-infinity"}, "set: '-infinity' is not a number"},
      {{"set", "0", "1", "2", "0x10"}, "set: '0x10' is not a number"},
      {{"set", "0", "1", "2", "1e39"}, "set: '1e39' is too large for a cell"},
      {{"set", "0", "1", "2", "-3.5e38"}, "set: '-3.5e38' is too large for a cell"},
      {{"multiply", "0", "nan"}, "multiply: 'nan' is not a number"},
      {{"add", "0", "1e300"}, "add: '1e300' is too large for a cell"},
      {{"menu", "Import P99"}, "menu: no menu item 'Import P99'"},
      // a fault after good steps still refuses the whole line
      {{"save", "call", "x", "multiply", "Ign Hi"}, "multiply needs TABLE FACTOR"},
      {{"view", "4D"}, "view: unknown view '4D' (grid, 2D or 3D)"},
      {{"view", "graph"}, "view: unknown view 'graph' (grid, 2D or 3D)"},
      {{"view"}, "view needs grid|2D|3D"},
      {{"png", "0", "a.png", "100"}, "png needs TABLE FILE WIDTH HEIGHT"},
      {{"png", "Fuel", "a.png", "1", "1"},
       "png: unknown table 'Fuel' (\"Fuel Lo\", \"Fuel Hi\", \"Ign Lo\", \"Ign Hi\" or 0 to 3)"},
      {{"png", "0", "a.png", "0", "100"}, "png: width 0 is not within 1 to 8192"},
      {{"png", "0", "a.png", "100", "8193"}, "png: height 8193 is not within 1 to 8192"},
      {{"png", "0", "a.png", "1e3", "10"}, "png: '1e3' is not a whole number"},
      {{"click", "first"}, "click: 'first' is not a whole number"},
      {{"pick", "1"}, "pick needs INDEX ITEM"},
      {{"pick", "1", "Eco"}, "pick: 'Eco' is not a whole number"},
      {{"type", "1"}, "type needs INDEX TEXT"},
      {{"bytes", "0x10"}, "bytes needs ADDRESS COUNT"},
      {{"bytes", "0x100000", "1"}, "bytes: '0x100000' is not an address from 0 to 0xFFFFF"},
      {{"bytes", "-1", "1"}, "bytes: '-1' is not an address from 0 to 0xFFFFF"},
      {{"bytes", "0x", "1"}, "bytes: '0x' is not an address from 0 to 0xFFFFF"},
      {{"bytes", "0x1G", "1"}, "bytes: '0x1G' is not an address from 0 to 0xFFFFF"},
      {{"bytes", "0", "1048577"}, "bytes: '1048577' is not a count from 0 to 1048576"},
      {{"bytes", "0", "0x-5"}, "bytes: '0x-5' is not a count from 0 to 1048576"},
      // The 3D view's steps.
      {{"turn", "30"}, "turn needs YAW PITCH"},
      {{"turn", "30deg", "10"}, "turn: '30deg' is not an angle in degrees"},
      {{"turn", "30", "nan"}, "turn: 'nan' is not an angle in degrees"},
      {{"turn", "inf", "10"}, "turn: 'inf' is not an angle in degrees"},
      {{"turn", "30", "1e999"}, "turn: '1e999' is not an angle in degrees"},
  };
  for (const Case& c : cases) {
    // The outputs are new for each case, so a reason left by the case before cannot satisfy the
    // comparison.
    CommandLine line;
    std::string reason;
    EXPECT_FALSE(Parse(c.args, line, reason)) << c.reason;
    EXPECT_EQ(reason, c.reason);
    // The tool prints the reason after its name as one line of standard error, so the reason must
    // hold no line break of its own.
    EXPECT_EQ(reason.find('\n'), std::string::npos);
  }
}

// Addresses and counts may be decimal or 0x hexadecimal, whereas cell positions refuse 0x10.
TEST(CliCommandLine, ByteStepsAndRawDumps) {
  CommandLine line;
  std::string why;
  ASSERT_TRUE(Parse({"bytes", "0x4D00", "16", "bytes", "1048575", "0x10", "dump", "Ign Lo", "raw",
                     "dump", "1", "bytes", "0", "1048576"},
                    line, why))
      << why;
  ASSERT_EQ(line.steps.size(), 5u);
  EXPECT_EQ(line.steps[0].kind, StepKind::Bytes);
  EXPECT_EQ(line.steps[0].whole[0], 0x4D00);
  EXPECT_EQ(line.steps[0].whole[1], 16);
  // 1048575 is 0xFFFFF, the highest address allowed. The count of 16 runs past it and is still
  // accepted, because the parser checks address and count separately.
  EXPECT_EQ(line.steps[1].whole[0], 1048575);
  EXPECT_EQ(line.steps[1].whole[1], 16);
  // The word after the table is looked at but taken only if it is "raw"; otherwise it begins the
  // next step, as "bytes" does after "dump 1".
  EXPECT_TRUE(line.steps[2].raw);
  EXPECT_EQ(line.steps[2].table, 2);
  EXPECT_FALSE(line.steps[3].raw);  // "raw" is read only right after a dump's table
  // 1048576 is 0x100000, the count that covers every address from 0 to 0xFFFFF.
  EXPECT_EQ(line.steps[4].whole[1], 1048576);
}

TEST(CliCommandLine, HelpAndAnEmptyLine) {
  CommandLine line;
  std::string reason;
  ASSERT_TRUE(Parse({"-C", "d", "--help"}, line, reason));
  EXPECT_TRUE(line.help);
  // A line without steps is valid and not a refusal.
  ASSERT_TRUE(Parse({}, line, reason));
  // The same CommandLine held help = true from the parse before, so each parse must clear the old
  // result first.
  EXPECT_FALSE(line.help);
  EXPECT_TRUE(line.steps.empty());
}

// Names match in any letter case but must be complete, without extra blanks. A number must be a
// single digit from 0 to 3, which is why "03" gives -1, the answer for no table.
TEST(CliNames, TablesByNameOrNumber) {
  const std::pair<const char*, int> cases[] = {
      {"Fuel Lo", 0}, {"fuel hi", 1}, {"IGN LO", 2}, {"Ign Hi", 3}, {"0", 0}, {"3", 3},
      {"4", -1},      {"-1", -1},     {"03", -1},    {"Fuel", -1},  {"", -1}, {"Ign Hi ", -1},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(TableNumberOf(text), number) << text;
}

// The ampersand is ignored wherever it stands and letter case does not matter, so "&Save", "E&xit"
// and "close" all find their items. The rest must match in full: "About" without its dots and
// "Save as " with a trailing blank find nothing.
TEST(CliNames, MenuItemsByTheirTextsWithoutAmpersand) {
  const std::pair<const char*, int> cases[] = {
      {"Save", kSaveCommand},          {"&Save", kSaveCommand},
      {"Save As", kSaveAsCommand},     {"Open", kOpenCommand},
      {"close", kCloseCommand},        {"E&xit", kExitCommand},
      {"Exit", kExitCommand},          {"Import < 1.6", kImportOldCommand},
      {"Import > 1.6", kImportNewCommand}, {"Import P30", kImportP30Command},
      {"Import P28", kImportP28Command},   {"Import P75/72", kImportP72Command},
      {"About ...", kAboutCommand},        {"&About ...", kAboutCommand},
  };
  for (const auto& [text, expected] : cases) {
    int command = 0;
    EXPECT_TRUE(MenuCommandOf(text, command)) << text;
    EXPECT_EQ(command, expected) << text;
  }
  int command = 0;
  // Popups and separators are no items.
  for (const char* text : {"Save as ", "SaveAs", "Import", "File", "&Help", "About", ""})
    EXPECT_FALSE(MenuCommandOf(text, command)) << text;
}

}  // namespace
}  // namespace korvanel
