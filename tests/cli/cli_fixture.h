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
    std::string command = Quoted(KORVANEL_CLI_PATH);
    if (withFolder) command += " -C " + Quoted(dir.string());
    for (const std::string& arg : args) command += " " + Quoted(arg);
    return RunShell(command);
  }

  std::filesystem::path dir;
};

}  // namespace korvanel
