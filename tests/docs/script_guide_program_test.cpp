// Runs what the script author's guide shows against the real korvanel-cli: the
// examples that need the built-in functions, and the tables of axis labels, so
// the guide's arithmetic cannot drift from the program's.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../cli/cli_fixture.h"

namespace korvanel {
namespace {

namespace fs = std::filesystem;

std::string GuideText() {
  std::ifstream guide(SCRIPT_GUIDE_PATH);
  std::ostringstream text;
  text << guide.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The cells of a Markdown table row "| a | b | c |", trimmed.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::istringstream in(row);
  std::string cell;
  std::getline(in, cell, '|');  // before the first bar
  while (std::getline(in, cell, '|')) {
    size_t first = cell.find_first_not_of(' ');
    size_t last = cell.find_last_not_of(' ');
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  if (!cells.empty() && cells.back().empty()) cells.pop_back();
  return cells;
}

// The data rows of the table that follows the line holding `marker`.
std::vector<std::vector<std::string>> TableAfter(const std::string& marker) {
  std::vector<std::string> lines = Lines(GuideText());
  std::vector<std::vector<std::string>> rows;
  size_t i = 0;
  while (i < lines.size() && lines[i].find(marker) == std::string::npos) ++i;
  for (i += 3; i < lines.size() && lines[i].rfind("|", 0) == 0; ++i) rows.push_back(Cells(lines[i]));
  return rows;
}

class ScriptGuideProgram : public CliFolderTest {
 protected:
  // A layout of 10 x 10 maps whose pressure axis is at 256 and whose rpm axes
  // are at 512 (low cam) and 768 (high cam), with the given scale.
  void WriteLayout(const std::string& scale) {
    Write("autoexec.txt", "num getmapscl() { return 256; }\nnum getmapsen() { return " + scale +
                              "; }\nnum getlorpm() { return 512; }\nnum gethirpm() { return 768; }\n"
                              "num getlofuel() { return 4096; }\nnum gethifuel() { return 8192; }\n"
                              "num getloign() { return 12288; }\nnum gethiign() { return 16384; }\n"
                              "num getlofuelx() { return 10; }\nnum getlofuely() { return 10; }\n"
                              "num gethifuelx() { return 10; }\nnum gethifuely() { return 10; }\n");
  }
  // An image whose axes hold `bytes` from their first position on.
  void WriteImage(const std::vector<int>& pressure, const std::vector<int>& rpm) {
    std::string image(32768, '\0');
    for (size_t i = 0; i < pressure.size(); ++i) image[256 + i] = static_cast<char>(pressure[i]);
    for (size_t i = 0; i < rpm.size(); ++i) image[512 + i] = image[768 + i] = static_cast<char>(rpm[i]);
    Write("axes.bin", image);
  }
  // The tab-separated fields of each line of a dump.
  std::vector<std::vector<std::string>> Dump(const char* table) {
    CliResult r = RunShell(Quoted(ToolPath()) + " open axes.bin dump " + Quoted(table));
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::vector<std::string>> fields;
    for (const std::string& line : Lines(r.out)) {
      std::vector<std::string> row;
      std::istringstream in(line);
      for (std::string field; std::getline(in, field, '\t');) row.push_back(field);
      fields.push_back(row);
    }
    return fields;
  }
};

TEST_F(ScriptGuideProgram, PressureLabelsAreThoseTheGuideTabulates) {
  auto rows = TableAfter("pressure labels: checked");
  ASSERT_GE(rows.size(), 8u) << "the guide's pressure table was not found";
  std::map<std::string, std::vector<std::vector<std::string>>> byScale;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    byScale[row[1]].push_back(row);
  }
  for (const auto& [scale, scaleRows] : byScale) {
    std::vector<int> bytes;
    for (const auto& row : scaleRows) bytes.push_back(std::stoi(row[0]));
    WriteLayout(scale);
    WriteImage(bytes, {});
    auto dump = Dump("Ign Lo");
    ASSERT_FALSE(dump.empty());
    // The first byte stands in the first column, where a 0 stays 0.
    for (size_t i = 0; i < scaleRows.size(); ++i) {
      ASSERT_LT(i + 1, dump[0].size());
      EXPECT_EQ(dump[0][i + 1], scaleRows[i][2]) << "byte " << scaleRows[i][0] << ", scale " << scale;
    }
  }
}

TEST_F(ScriptGuideProgram, RpmLabelsAreThoseTheGuideTabulates) {
  auto rows = TableAfter("rpm labels: checked");
  ASSERT_GE(rows.size(), 5u) << "the guide's rpm table was not found";
  std::vector<int> bytes;
  for (const auto& row : rows) bytes.push_back(std::stoi(row[0]));  // "0 (first row)" reads 0
  ASSERT_LE(bytes.size(), 10u);
  WriteLayout("1.75");
  WriteImage({}, bytes);
  auto low = Dump("Ign Lo");
  auto high = Dump("Ign Hi");
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_LT(i + 1, low.size());
    ASSERT_LT(i + 1, high.size());
    EXPECT_EQ(low[i + 1][0], rows[i][1]) << "low-cam byte " << rows[i][0];
    EXPECT_EQ(high[i + 1][0], rows[i][2]) << "high-cam byte " << rows[i][0];
  }
}

// Examples opened by "```example call=NAME expect=VALUE builtins" need the
// built-in functions: each runs as the only script of an empty folder.
TEST_F(ScriptGuideProgram, ExamplesWithBuiltinsYieldWhatTheGuideSays) {
  std::vector<std::string> lines = Lines(GuideText());
  int found = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind("```example ", 0) != 0 || line.find(" builtins") == std::string::npos) continue;
    std::string function, expected;
    std::istringstream fields(line.substr(11));
    for (std::string field; fields >> field;) {
      if (field.rfind("call=", 0) == 0) function = field.substr(5);
      if (field.rfind("expect=", 0) == 0) expected = field.substr(7);
    }
    std::string script;
    for (++i; i < lines.size() && lines[i].rfind("```", 0) != 0; ++i) script += lines[i] + "\n";
    ++found;
    Write("autoexec.txt", script);
    CliResult r = RunShell(Quoted(ToolPath()) + " call " + function);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "an example gives no problem line:\n" << script;
    // What the call printed on the way (a status line) comes before its result.
    std::vector<std::string> printed = Lines(r.out);
    ASSERT_FALSE(printed.empty()) << script;
    EXPECT_EQ(printed.back(), function + " = " + expected) << script;
  }
  EXPECT_GE(found, 1) << "no example with built-ins was found";
}

}  // namespace
}  // namespace korvanel
