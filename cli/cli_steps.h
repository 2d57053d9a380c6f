// The steps of korvanel-cli: what each is called, what it takes, and the checked command line.
#pragma once

#include <string>
#include <vector>

namespace korvanel {

// Whether this build of the tool can draw pictures of tables (the png step):
// only a build with Qt can.
#ifndef KORVANEL_CLI_PICTURES
#define KORVANEL_CLI_PICTURES 0
#endif
constexpr bool kCanDrawPictures = KORVANEL_CLI_PICTURES != 0;

// Picture sizes, in pixels each way: a width or height outside these is refused.
constexpr int kMinPictureSize = 1;
constexpr int kMaxPictureSize = 8192;

enum class StepKind {
  Open, Save, SaveAs, Close, Choose, Menu, Call, Get, Set, Select, Add, Multiply, Populate,
  WriteBack, Dump, View, Png, Click, Pick, Type, Controls,
  // For layout authors
  Bytes, Eval, Check, Reload, Sum, Layout,
  // Editing
  Undo, Redo, Copy, Paste, Export, ImportCsv,
  // The 3D view's steps.
  Turn,
  // Comparing with a second image.
  Compare, Diff, Take,
  // Datalogs.
  Log, Hits, LogMean, Correct,
};

// One step with its arguments already read: `text` for a file, a menu text, a
// function name or typed text; `command` the menu command id of a `menu` step;
// `table` a table number; `whole` and `number` the numeric arguments in the
// order given (a `view` step's mode is whole[0]; a picture's width and height,
// a control's index and a drop-down item are wholes too; a `bytes` or `sum` step's
// address and count are whole[0] and whole[1]). A `dump` step followed by the
// word `raw` has `raw` set. A `logmean` step's column and a `correct` step's
// target are in `text`; `correct`'s least number of samples is whole[0]
// (10 unless a whole number follows the target).
struct Step {
  StepKind kind = StepKind::Populate;
  std::string text;
  int command = 0;
  int table = 0;
  int whole[4] = {};
  double number = 0;
  bool raw = false;
  // A call step with arguments: the script call it stands for, "NAME(A, B)";
  // empty for a call without arguments, which is a host call.
  std::string expression;
  double angles[2] = {};  // a turn step's yaw and pitch, in degrees
};

struct CommandLine {
  bool help = false;
  std::string directory;  // empty: stay where we are
  std::string layout;     // -L/--layout: the folder of the scripts; empty: as the program picks
  // The locale whose decimal mark the spreadsheet steps use ('.' for "C");
  // --locale NAME, before the first step.
  char decimalMark = '.';
  std::vector<Step> steps;
};

// Reads the whole command line before anything runs. On a fault returns false
// with a one-line reason (no trailing line break). Without `canDrawPictures`
// every png step is refused.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& reason,
                      bool canDrawPictures = kCanDrawPictures);

// The decimal mark of a locale name ("de_DE.UTF-8", "de-AT", "en_US", "C"):
// ',' for the languages that write decimal commas, '.' for the others; false
// for a name that is no locale.
bool LocaleDecimalMark(const char* name, char& mark);

// The view mode of a view tab's caption ("Grid", "2D", "3D", in any letter
// case); -1 for anything else.
int ViewModeOf(const char* text);

// A table by its name ("Fuel Lo", "Fuel Hi", "Ign Lo", "Ign Hi", in any letter
// case) or its script number 0 to 3; -1 for anything else.
int TableNumberOf(const char* text);

// The command id of the main menu item whose text, without its "&", is `text`
// ("Save", "Import P30", ...); letter case and any "&" in `text` are ignored.
// False when no item has that text.
bool MenuCommandOf(const char* text, int& command);

// The name a step is written with on the command line ("open", "save-as").
const char* StepNameOf(StepKind kind);

// The text that --help prints.
std::string UsageText(bool canDrawPictures = kCanDrawPictures);

}  // namespace korvanel
