// A fresh folder for each end-to-end test of korvanel-cli, and the built tool run in it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korvanel {

// The script functions of a small layout shared by the end-to-end tests:
// 3 x 2 maps, Fuel Lo at 256 (its multipliers at 262), Fuel Hi at 320, Ign Lo at
// 512, Ign Hi at 576, rpm axes at 16 and 24, the pressure axis at 8, scale 1.5.
inline const std::string kSmallLayout = R"(num getlofuelx() { return 3; }
num getlofuely() { return 2; }
num gethifuelx() { return 3; }
num gethifuely() { return 2; }
num getlofuel() { return 256; }
num gethifuel() { return 320; }
num getloign() { return 512; }
num gethiign() { return 576; }
num getlorpm() { return 16; }
num gethirpm() { return 24; }
num getmapscl() { return 8; }
num getmapsen() { return 1.5; }
)";

// The tool that the tests run: the one built beside them, or another build of
// it named by KORVANEL_CLI_UNDER_TEST (the Windows build, run under Wine).
inline std::string ToolPath() {
  const char* other = std::getenv("KORVANEL_CLI_UNDER_TEST");
  return other != nullptr && *other != '\0' ? std::string(other) : std::string(KORVANEL_CLI_PATH);
}

struct CliResult {
  int status = -1;
  std::string out, err;
};

class CliFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/korvanel-cli-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void Write(const std::string& name, const std::string& content) {
    std::ofstream(dir / name, std::ios::binary) << content;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }

  // Runs a shell command line with the test's folder as working folder;
  // standard output and standard error are captured apart, or together when
  // `merged` is set (then everything is in `out`).
  CliResult RunShell(const std::string& line, bool merged = false) {
    std::string command = "cd " + Quoted(dir.string()) + " && " + line;
    command += " >" + Quoted((dir / ".stdout").string());
    command += merged ? " 2>&1" : " 2>" + Quoted((dir / ".stderr").string());
    int raw = std::system(command.c_str());
    CliResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = Read(".stdout");
    result.err = merged ? "" : Read(".stderr");
    std::filesystem::remove(dir / ".stdout");
    std::filesystem::remove(dir / ".stderr");
    return result;
  }

  // Runs the tool with -C on the test's folder (unless `withFolder` is false).
  CliResult Run(const std::vector<std::string>& args, bool withFolder = true) {
    std::string command = Quoted(ToolPath());
    if (withFolder) command += " -C " + Quoted(dir.string());
    for (const std::string& arg : args) command += " " + Quoted(arg);
    return RunShell(command);
  }

  std::filesystem::path dir;
};

}  // namespace korvanel
