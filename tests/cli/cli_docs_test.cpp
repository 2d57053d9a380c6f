// The examples of docs/cli.md, run exactly as written against a copy of examples/demo.
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace korvanel {
namespace {

namespace fs = std::filesystem;

// One "console" block of the guide: commands (the "$ " lines, without the
// prompt) each with the output that the lines after it show.
struct Example {
  int line = 0;  // of the opening fence, for messages
  std::vector<std::string> commands, outputs;
};

std::vector<Example> ReadExamples(const std::string& guide) {
  std::vector<Example> examples;
  std::istringstream in(guide);
  std::string text;
  bool inside = false;
  for (int number = 1; std::getline(in, text); ++number) {
    if (!inside) {
      if (text == "```console") {
        inside = true;
        examples.push_back(Example{number, {}, {}});
      }
      continue;
    }
    Example& example = examples.back();
    if (text == "```") {
      inside = false;
    } else if (text.rfind("$ ", 0) == 0) {
      example.commands.push_back(text.substr(2));
      example.outputs.emplace_back();
    } else if (!example.outputs.empty()) {
      example.outputs.back() += text + "\n";
    } else {
      example.commands.push_back("");  // output before any command: reported below
      example.outputs.push_back(text);
    }
  }
  return examples;
}

class CliGuideTest : public CliFolderTest {};

TEST_F(CliGuideTest, ExamplesPrintWhatTheGuideShows) {
  std::ifstream file(fs::path(KORVANEL_SOURCE_DIR) / "docs" / "cli.md");
  ASSERT_TRUE(file) << "docs/cli.md not found";
  std::ostringstream guide;
  guide << file.rdbuf();
  std::vector<Example> examples = ReadExamples(guide.str());
  ASSERT_GE(examples.size(), 5u) << "the guide's console blocks were not found";

  const std::string tool = "korvanel-cli ";
  int run = 0;
  for (const Example& example : examples) {
    SCOPED_TRACE("docs/cli.md, the block at line " + std::to_string(example.line));
    ASSERT_FALSE(example.commands.empty()) << "a block without a command";
    bool drawsPictures = false;
    for (const std::string& command : example.commands) {
      ASSERT_EQ(command.rfind(tool, 0), 0u) << "not a korvanel-cli command: " << command;
      if (command.find(" png ") != std::string::npos) drawsPictures = true;
    }
    if (drawsPictures && !KORVANEL_CLI_PICTURES) continue;  // this build draws no pictures

    // Each block starts from the demo as it is in the tree; the tree itself is
    // never written to.
    fs::remove_all(dir / "examples");
    fs::create_directories(dir / "examples");
    fs::copy(fs::path(KORVANEL_SOURCE_DIR) / "examples" / "demo", dir / "examples" / "demo",
             fs::copy_options::recursive);
    for (size_t i = 0; i < example.commands.size(); ++i) {
      const std::string& command = example.commands[i];
      CliResult r = RunShell(Quoted(ToolPath()) + command.substr(tool.size() - 1), true);
      EXPECT_EQ(r.out, example.outputs[i]) << "$ " << command;
    }
    ++run;
  }
  EXPECT_GE(run, 5);
}

}  // namespace
}  // namespace korvanel
