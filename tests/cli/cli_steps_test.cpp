// Tests of the command line of korvanel-cli: what is accepted, and what is refused and why.
#include <gtest/gtest.h>

#include <vector>

#include "app/main_menu.h"
#include "cli/cli_steps.h"

namespace korvanel {
namespace {

bool Parse(std::vector<const char*> args, CommandLine& line, std::string& reason) {
  args.insert(args.begin(), "korvanel-cli");
  return ParseCommandLine(static_cast<int>(args.size()), args.data(), line, reason);
}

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
  EXPECT_EQ(set.whole[0], -1);
  EXPECT_EQ(set.whole[1], 31);
  EXPECT_EQ(set.number, -2500);
  const Step& select = line.steps[2];
  EXPECT_EQ(select.table, 2);
  EXPECT_EQ(std::vector<int>(select.whole, select.whole + 4), (std::vector<int>{3, 0, 0, 5}));
  EXPECT_EQ(line.steps[3].table, 3);
  EXPECT_EQ(line.steps[3].number, -0.25);
  EXPECT_EQ(line.steps[4].text, "-C");  // a step's argument, not the option
  EXPECT_EQ(line.steps[5].command, kImportP72Command);
  EXPECT_EQ(line.steps[6].kind, StepKind::Dump);
  EXPECT_EQ(line.steps[6].table, 0);
}

TEST(CliCommandLine, RefusalsNameTheirReason) {
  struct Case {
    std::vector<const char*> args;
    const char* reason;
  };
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
      {{"menu", "Import P99"}, "menu: no menu item 'Import P99'"},
      // a fault after good steps still refuses the whole line
      {{"save", "call", "x", "multiply", "Ign Hi"}, "multiply needs TABLE FACTOR"},
  };
  for (const Case& c : cases) {
    CommandLine line;
    std::string reason;
    EXPECT_FALSE(Parse(c.args, line, reason)) << c.reason;
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(reason.find('\n'), std::string::npos);
  }
}

TEST(CliCommandLine, HelpAndAnEmptyLine) {
  CommandLine line;
  std::string reason;
  ASSERT_TRUE(Parse({"-C", "d", "--help"}, line, reason));
  EXPECT_TRUE(line.help);
  ASSERT_TRUE(Parse({}, line, reason));
  EXPECT_FALSE(line.help);
  EXPECT_TRUE(line.steps.empty());
}

TEST(CliNames, TablesByNameOrNumber) {
  const std::pair<const char*, int> cases[] = {
      {"Fuel Lo", 0}, {"fuel hi", 1}, {"IGN LO", 2}, {"Ign Hi", 3}, {"0", 0}, {"3", 3},
      {"4", -1},      {"-1", -1},     {"03", -1},    {"Fuel", -1},  {"", -1}, {"Ign Hi ", -1},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(TableNumberOf(text), number) << text;
}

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
