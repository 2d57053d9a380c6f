// The steps of korvanel-cli: what each is called, what it takes, and the checked command line.
#pragma once

#include <string>
#include <vector>

namespace korvanel {

enum class StepKind {
  Open, Save, SaveAs, Close, Choose, Menu, Call, Get, Set, Select, Add, Multiply, Populate,
  WriteBack, Dump,
};

// One step with its arguments already read: `text` for a file, a menu text or
// a function name; `command` the menu command id of a `menu` step; `table` a
// table number; `whole` and `number` the numeric arguments in the order given.
struct Step {
  StepKind kind = StepKind::Populate;
  std::string text;
  int command = 0;
  int table = 0;
  int whole[4] = {};
  double number = 0;
};

struct CommandLine {
  bool help = false;
  std::string directory;  // empty: stay where we are
  std::vector<Step> steps;
};

// Reads the whole command line before anything runs. On a fault returns false
// with a one-line reason (no trailing line break).
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& reason);

// A table by its name ("Fuel Lo", "Fuel Hi", "Ign Lo", "Ign Hi", in any letter
// case) or its script number 0 to 3; -1 for anything else.
int TableNumberOf(const char* text);

// The command id of the main menu item whose text, without its "&", is `text`
// ("Save", "Import P30", ...); letter case and any "&" in `text` are ignored.
// False when no item has that text.
bool MenuCommandOf(const char* text, int& command);

// The text that --help prints.
const char* UsageText();

}  // namespace korvanel
