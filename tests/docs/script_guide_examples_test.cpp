// Runs every example of the script author's guide and checks the result the
// guide states beside it, so the guide cannot drift from the language.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "script/script_engine.h"

namespace korvanel {
namespace {

struct GuideExample {
  std::string function;
  double expected = 0;
  std::string script;
  int problems = 0;  // problem lines the example shows on purpose
};

// Examples are fenced blocks opened by "```example call=NAME expect=VALUE",
// with "problems=N" when the example shows a mistake that gives N problem lines.
std::vector<GuideExample> ReadExamples() {
  std::ifstream guide(SCRIPT_GUIDE_PATH);
  std::vector<GuideExample> examples;
  std::string line;
  GuideExample* open = nullptr;
  while (std::getline(guide, line)) {
    if (open) {
      if (line.rfind("```", 0) == 0) {
        open = nullptr;
      } else {
        open->script += line + "\n";
      }
    } else if (line.rfind("```example ", 0) == 0 && line.find(" builtins") == std::string::npos) {
      // (examples that need the built-in functions run through the program, elsewhere)
      std::istringstream fields(line.substr(11));
      GuideExample example;
      std::string field;
      while (fields >> field) {
        if (field.rfind("call=", 0) == 0) example.function = field.substr(5);
        if (field.rfind("expect=", 0) == 0) example.expected = std::stod(field.substr(7));
        if (field.rfind("problems=", 0) == 0) example.problems = std::stoi(field.substr(9));
      }
      examples.push_back(example);
      open = &examples.back();
    }
  }
  return examples;
}

TEST(ScriptGuide, EveryExampleYieldsWhatTheGuideSays) {
  std::vector<GuideExample> examples = ReadExamples();
  ASSERT_GE(examples.size(), 10u) << "the guide's examples were not found";
  for (const GuideExample& example : examples) {
    ASSERT_FALSE(example.function.empty());
    Engine().Reset();
    Engine().AppendScriptText(example.script.c_str(), static_cast<int32_t>(example.script.size()));
    ASSERT_TRUE(Engine().RunScript());
    EXPECT_DOUBLE_EQ(Engine().CallFunction(example.function.c_str()), example.expected)
        << "example calling " << example.function << ":\n" << example.script;
    // An example of how to write scripts gives no problem line, unless it
    // shows a mistake on purpose.
    std::string lines;
    for (int32_t i = 0; i < Engine().Problems().Count(); ++i) lines += Engine().Problems().At(i) + std::string("\n");
    EXPECT_EQ(Engine().Problems().Total(), example.problems)
        << "example calling " << example.function << " gave:\n" << lines;
  }
  Engine().Reset();
}

}  // namespace
}  // namespace korvanel
