// Reading and checking the command line of korvanel-cli, and the names of its steps, tables and menu items.
#include "cli/cli_steps.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/main_menu.h"
#include "rom/rom_image.h"
#include "script/number_text.h"
#include "table/log_cells.h"
#include "table/grid_text.h"

namespace korvanel {

namespace {

// What a step's arguments are, one letter each: F a file, T a table, I a whole
// number, N a number, M a menu item text, S a name or text, V a view tab's
// caption, P a picture's width or height, A an image address (decimal or 0x
// hexadecimal), C a count of bytes, D an angle in degrees.
struct StepSyntax {
  // Compared exactly, letter case included, so "Save" is an unknown step.
  const char* name;
  StepKind kind;
  // ParseCommandLine walks these letters and takes one argument for each. An empty text means that
  // the step takes none.
  const char* arguments;
  const char* usage;  // the argument names, for messages and the help text
};

// FindStep searches this table by name and StepNameOf by kind. A name added here also becomes a
// word that ends the argument list of "call". The letters cover required arguments alone; the
// optional words after call, dump and correct are read separately, once the letters are used up.
constexpr StepSyntax kSteps[] = {
    {"open", StepKind::Open, "F", "FILE"},
    {"save", StepKind::Save, "", ""},
    {"save-as", StepKind::SaveAs, "F", "FILE"},
    {"close", StepKind::Close, "", ""},
    {"choose", StepKind::Choose, "F", "FILE"},
    {"menu", StepKind::Menu, "M", "TEXT"},
    {"call", StepKind::Call, "S", "NAME"},
    {"get", StepKind::Get, "TII", "TABLE COL ROW"},
    {"set", StepKind::Set, "TIIN", "TABLE COL ROW VALUE"},
    {"select", StepKind::Select, "TIIII", "TABLE C1 R1 C2 R2"},
    {"add", StepKind::Add, "TN", "TABLE AMOUNT"},
    {"multiply", StepKind::Multiply, "TN", "TABLE FACTOR"},
    {"populate", StepKind::Populate, "", ""},
    {"writeback", StepKind::WriteBack, "", ""},
    {"dump", StepKind::Dump, "T", "TABLE"},
    {"view", StepKind::View, "V", "grid|2D|3D"},
    {"png", StepKind::Png, "TFPP", "TABLE FILE WIDTH HEIGHT"},
    {"controls", StepKind::Controls, "", ""},
    {"click", StepKind::Click, "I", "INDEX"},
    {"pick", StepKind::Pick, "II", "INDEX ITEM"},
    {"type", StepKind::Type, "IS", "INDEX TEXT"},
    // For layout authors
    {"bytes", StepKind::Bytes, "AC", "ADDRESS COUNT"},
    {"eval", StepKind::Eval, "S", "EXPR"},
    {"check", StepKind::Check, "", ""},
    {"reload", StepKind::Reload, "", ""},
    {"sum", StepKind::Sum, "AC", "ADDRESS COUNT"},
    {"layout", StepKind::Layout, "", ""},
    // Editing: undo and redo.
    {"undo", StepKind::Undo, "", ""},
    {"redo", StepKind::Redo, "", ""},
    {"copy", StepKind::Copy, "T", "TABLE"},
    {"paste", StepKind::Paste, "TF", "TABLE FILE"},
    {"export", StepKind::Export, "TF", "TABLE FILE"},
    {"import-csv", StepKind::ImportCsv, "TF", "TABLE FILE"},
    // The 3D view's steps.
    {"turn", StepKind::Turn, "DD", "YAW PITCH"},
    // Comparing with a second image.
    {"compare", StepKind::Compare, "F", "FILE"},
    {"diff", StepKind::Diff, "", ""},
    {"take", StepKind::Take, "T", "TABLE"},
    // Datalogs.
    {"log", StepKind::Log, "F", "FILE"},
    {"hits", StepKind::Hits, "T", "TABLE"},
    {"logmean", StepKind::LogMean, "TS", "TABLE COLUMN"},
    {"correct", StepKind::Correct, "TS", "TABLE TARGET [MIN_SAMPLES]"},
};

// The position is the table number that TableNumberOf returns, so the order matters.
constexpr const char* kTableNames[] = {"Fuel Lo", "Fuel Hi", "Ign Lo", "Ign Hi"};
// The view tabs' captions, by view mode.
constexpr const char* kViewNames[] = {"Grid", "2D", "3D"};

// Folds the ASCII letters A to Z and nothing else, whatever the locale; the bytes of other UTF-8
// characters pass unchanged.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The loop runs while both texts have characters left and stops at the end of the shorter one.
bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Fold(*a) != Fold(*b)) return false;
  // True when both ended together. "gri" against "Grid" stops with a zero byte facing "d" and is
  // no match.
  return *a == *b;
}

// Same, with every "&" of both texts skipped (the item texts carry the "&" of
// their keyboard mnemonic).
bool SameMenuText(const char* text, const char* item) {
  // The marks are skipped before the end is tested too, so one at the end of a text does not
  // matter. An item "&Save" is found by "save" and by "S&ave".
  while (true) {
    while (*text == '&') ++text;
    while (*item == '&') ++item;
    if (Fold(*text) != Fold(*item)) return false;
    // The two characters are known to be equal here, so a zero byte in one means that both texts
    // are finished.
    if (*text == '\0') return true;
    ++text, ++item;
  }
}

// A whole number in decimal filling the whole text (LeadingWhole: blanks and a
// sign may lead); beyond the int range it is cut to the nearest end (a cell that
// far out simply does not exist).
bool ReadWhole(const char* text, int& value) {
  // The length tells how much of the text was read: 0 means no number at all, and for "12x" it
  // points at the "x", which refuses the text.
  int length = 0;
  int64_t read = LeadingWhole(text, Blanks::WhiteSpace, &length);
  if (length == 0 || text[length] != '\0') return false;
  // 3000000000 becomes 2147483647. As a picture size that fails the range check afterwards; as a
  // column or row it is kept.
  value = read > INT_MAX ? INT_MAX : read < INT_MIN ? INT_MIN : static_cast<int>(read);
  return true;
}

// A whole number in decimal or, after "0x", in hexadecimal; nothing else.
bool ReadAddressText(const char* text, long long& value) {
  // The prefix alone chooses the base, which is then passed on explicitly. A leading zero
  // therefore does not mean octal: "010" is ten.
  bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* digits = hex ? text + 2 : text;
  if (*digits == '\0' || *digits == '-' || *digits == '+') return false;
  char* end = nullptr;
  // strtoll sets errno on a failure but does not clear it on success, so a value left from an
  // earlier call would refuse a good number.
  errno = 0;
  value = std::strtoll(digits, &end, hex ? 16 : 10);
  // Some digits must have been read, nothing may follow them, and the value must have fitted.
  return end != digits && *end == '\0' && errno == 0;
}

// A decimal number as a whole argument.
bool ReadNumber(const char* text, double& value) {
  if (*text == '\0') return false;
  char* end = nullptr;
  // strtod takes its decimal mark from the process's own C locale, not from the mark that --locale
  // sets. A value too large comes back as infinity, which the caller has to test for.
  value = std::strtod(text, &end);
  // "1.5deg" stops at the "d" and is refused.
  return end != text && *end == '\0';
}

// Besides looking up a step, the null result tells ParseCommandLine that a word after call or
// correct is an argument and not the next step. The pointer leads into the constant table and
// stays valid.
const StepSyntax* FindStep(const char* name) {
  for (const StepSyntax& step : kSteps)
    if (std::strcmp(step.name, name) == 0) return &step;
  return nullptr;
}

}  // namespace

const char* StepNameOf(StepKind kind) {
  for (const StepSyntax& step : kSteps)
    if (step.kind == kind) return step.name;
  // A kind that is not in the table gives an empty text, not null, so the result can go straight
  // into a string.
  return "";
}

// Takes a table's name in any letter case or its number, and gives -1 for anything else.
int TableNumberOf(const char* text) {
  for (int i = 0; i < 4; ++i)
    if (SameIgnoringCase(text, kTableNames[i])) return i;
  // Exactly one digit is accepted, so "4" and "01" are both refused. The second character may be
  // read because the first is known not to be the end.
  if (text[0] >= '0' && text[0] <= '3' && text[1] == '\0') return text[0] - '0';
  return -1;
}

// The position in kViewNames is the view mode itself; -1 stands for an unknown caption.
int ViewModeOf(const char* text) {
  for (int i = 0; i < 3; ++i)
    if (SameIgnoringCase(text, kViewNames[i])) return i;
  return -1;
}

// Entries of other kinds are passed over, and the first item whose text matches wins. When nothing
// matches, the command keeps the value it had.
bool MenuCommandOf(const char* text, int& command) {
  for (const MenuEntry& entry : kMainMenu)
    if (entry.kind == MenuEntryKind::Item && SameMenuText(text, entry.text)) {
      command = entry.command;
      return true;
    }
  return false;
}

// Chooses the mark by the language at the start of the name and returns false, with the mark
// untouched, when the name has no such form. What follows the language is not looked at: "de",
// "de_DE.UTF-8" and "de-AT" all give a comma.
bool LocaleDecimalMark(const char* name, char& mark) {
  // These are settled first because "C" and "POSIX" do not begin with a lower-case language code
  // and would be refused below. The prefix "C." covers names such as "C.UTF-8".
  if (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
      std::strncmp(name, "C.", 2) == 0) {
    mark = '.';
    return true;
  }
  // The language is the two or three letters before "_", "-", "." or the end.
  size_t letters = 0;
  while (name[letters] >= 'a' && name[letters] <= 'z') ++letters;
  // "german" has six letters and "d_DE" has one, so both are refused, as is a name with another
  // character after the language, such as "de/x".
  if (letters < 2 || letters > 3 ||
      (name[letters] != '\0' && name[letters] != '_' && name[letters] != '-' && name[letters] != '.'))
    return false;
  // The languages that get a comma. A well-formed name whose language is not listed is accepted
  // with a point.
  static constexpr const char* kDecimalComma[] = {
      "af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el", "es", "et", "eu", "fi",
      "fo", "fr", "gl", "hr", "hu", "hy", "id", "is", "it", "ka", "kk", "ky", "lt", "lv",
      "mk", "mn", "nb", "nl", "nn", "no", "pl", "pt", "ro", "ru", "sk", "sl", "sq", "sr",
      "sv", "tr", "uk", "uz", "vi"};
  mark = '.';
  // The lengths must agree as well as the letters, so "fil" is not taken for "fi".
  for (const char* language : kDecimalComma)
    if (std::strlen(language) == letters && std::strncmp(language, name, letters) == 0) mark = ',';
  return true;
}

// Reads the line in two passes over the same index, first the options and then the steps, and
// carries nothing out. A mistake in the last step is thus found before the first one runs. On
// false, `reason` is set and `line` may already hold the options and steps read so far, so it must
// not be used.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& reason,
                      bool canDrawPictures) {
  // Whatever the caller's object held before is dropped, so repeated calls do not pile up steps.
  line = CommandLine{};
  // The first entry of argv is the program's own name.
  int at = 1;
  // -C DIR, -L DIR (--layout DIR) and --locale NAME are options only before
  // the first step; later they would be step names.
  while (at < argc) {
    const bool directory = std::strcmp(argv[at], "-C") == 0;
    const bool layout = std::strcmp(argv[at], "-L") == 0 || std::strcmp(argv[at], "--layout") == 0;
    const bool locale = std::strcmp(argv[at], "--locale") == 0;
    // The first word that is none of these options is left in place for the step loop.
    if (!directory && !layout && !locale) break;
    // An empty directory is refused here. An empty locale name is let through, because
    // LocaleDecimalMark turns it down with a message that quotes it.
    if (at + 1 >= argc || (!locale && argv[at + 1][0] == '\0')) {
      reason = locale ? "--locale needs a locale name (de_DE, en_US, C)"
                      : std::string(argv[at]) + " needs a directory";
      return false;
    }
    // A repeated option replaces the earlier one: "-C a -C b" leaves b, and the two are not
    // joined.
    if (directory) {
      line.directory = argv[at + 1];
    } else if (layout) {
      line.layout = argv[at + 1];
    } else if (!LocaleDecimalMark(argv[at + 1], line.decimalMark)) {
      reason = std::string("--locale: '") + argv[at + 1] + "' is no locale name (de_DE, en_US, C)";
      return false;
    }
    // Steps over the option and its value together.
    at += 2;
  }
  while (at < argc) {
    const char* name = argv[at];
    // Help is recognised where a step name is due. In "type 0 --help" the word is the text to
    // type, and after "call NAME" it is one more argument. The rest of the line is then not
    // checked, and steps read before it stay in the list.
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
      line.help = true;
      return true;
    }
    const StepSyntax* syntax = FindStep(name);
    if (!syntax) {
      reason = std::string("unknown step '") + name + "' (see --help)";
      return false;
    }
    // Refused by its name alone, before its arguments are looked at, so this message comes first
    // even when they are wrong too.
    if (syntax->kind == StepKind::Png && !canDrawPictures) {
      reason = "png: this korvanel-cli was built without Qt and cannot draw pictures";
      return false;
    }
    Step step;
    step.kind = syntax->kind;
    // The next free place in step.whole, shared by the letters I, P, V, A and C in the order they
    // appear. "select" fills places 0 to 3 with C1, R1, C2 and R2; a step with more such letters
    // needs as many places in Step.
    int wholes = 0;
    // Counts the P letters, just to tell the width from the height in messages.
    int sizes = 0;
    int angles = 0;
    ++at;
    // Letter and argument advance together, so after the loop `at` stands on the first word beyond
    // the required arguments.
    for (const char* kind = syntax->arguments; *kind; ++kind, ++at) {
      // Only the end of the line counts as a missing argument. A step name is not treated
      // specially here: "get 0 3 dump 1" reads "dump" as the row and reports that it is not a
      // whole number.
      if (at >= argc) {
        reason = std::string(name) + " needs " + syntax->usage;
        return false;
      }
      const char* argument = argv[at];
      switch (*kind) {
        case 'T':
          step.table = TableNumberOf(argument);
          if (step.table < 0) {
            reason = std::string(name) + ": unknown table '" + argument +
                     "' (\"Fuel Lo\", \"Fuel Hi\", \"Ign Lo\", \"Ign Hi\" or 0 to 3)";
            return false;
          }
          break;
        case 'I':
          // The place is used up whether or not the reading succeeds, which does no harm because a
          // failure ends the parsing.
          if (!ReadWhole(argument, step.whole[wholes++])) {
            reason = std::string(name) + ": '" + argument + "' is not a whole number";
            return false;
          }
          break;
        case 'P': {
          const char* dimension = sizes++ == 0 ? "width" : "height";
          // A reference to the stored place, so the range check below tests the very value the
          // step will carry.
          int& size = step.whole[wholes++];
          if (!ReadWhole(argument, size)) {
            reason = std::string(name) + ": '" + argument + "' is not a whole number";
            return false;
          }
          // Checked after the cut to int range, so a huge number is reported as out of range and
          // not as unreadable.
          if (size < kMinPictureSize || size > kMaxPictureSize) {
            reason = std::string(name) + ": " + dimension + " " + argument + " is not within " +
                     std::to_string(kMinPictureSize) + " to " + std::to_string(kMaxPictureSize);
            return false;
          }
          break;
        }
        case 'V':
          // The mode is stored as a whole number in the next place, and -1 is tested before anyone
          // can use it.
          step.whole[wholes] = ViewModeOf(argument);
          if (step.whole[wholes++] < 0) {
            reason = std::string(name) + ": unknown view '" + argument + "' (grid, 2D or 3D)";
            return false;
          }
          break;
        case 'N': {
          // By the one rule for cell values: decimal, finite, within single
          // precision ("nan", "inf", "1e39" and "0x10" are refused).
          float value = 0;
          const char* why = "";
          // Serves "set" and also the amount of "add" and the factor of "multiply", so those are
          // held to the same rule.
          if (!ReadCellNumber(argument, std::strlen(argument), false, value, why)) {
            // When the reader gives no particular cause, the general wording stands in for it.
            reason = std::string(name) + ": '" + argument + "' " + (why[0] ? why : kNotACellNumber);
            return false;
          }
          // Widening keeps the single-precision value: "0.1" is carried as 0.10000000149011612.
          step.number = value;
          break;
        }
        // Angles have places of their own, apart from the whole numbers. Their size is not limited
        // here, so a yaw of 400 is accepted.
        case 'D':
          // A finite number only: "nan" and "inf" read as numbers but turn nothing.
          if (!ReadNumber(argument, step.angles[angles]) || !std::isfinite(step.angles[angles])) {
            reason = std::string(name) + ": '" + argument + "' is not an angle in degrees";
            return false;
          }
          ++angles;
          break;
        case 'M':
          // The text is turned into its command now, so a misspelt item is refused before any step
          // has run.
          if (!MenuCommandOf(argument, step.command)) {
            reason = std::string("menu: no menu item '") + argument + "'";
            return false;
          }
          // Kept as typed, next to the command found for it.
          step.text = argument;
          break;
        case 'A':
        case 'C': {
          // Wider than int, so that a number such as 0xFFFFFFFF is compared with the limit as it
          // is and not after wrapping to a negative value.
          long long read = 0;
          bool address = *kind == 'A';
          // An address names a byte of the area; a count may reach its end.
          long long limit = address ? kAreaSize - 1 : kAreaSize;
          if (!ReadAddressText(argument, read) || read > limit) {
            // The limits are written out in these messages. If kAreaSize changes, they have to be
            // changed with it.
            reason = std::string(name) + ": '" + argument + "' is not " +
                     (address ? "an address from 0 to 0xFFFFF" : "a count from 0 to 1048576");
            return false;
          }
          step.whole[wholes++] = static_cast<int>(read);
          break;
        }
        default:  // F, S: taken as they stand
          // A step has this one place for text, so its letters may include at most one of F, S and
          // M; a second would overwrite the first.
          step.text = argument;
          break;
      }
    }
    // "call NAME ARG...": the arguments run up to the next word that names a step.
    if (step.kind == StepKind::Call && at < argc && !FindStep(argv[at])) {
      // "call Scale 2 0.5" becomes the script text "Scale(2, 0.5)". The arguments go in without
      // added quotes. With no arguments the expression stays as it was made and step.text alone
      // holds the name.
      step.expression = step.text + "(";
      // An argument spelled like a step ends the list: in "call Scale 2 save" the last word is the
      // next step.
      for (bool first = true; at < argc && !FindStep(argv[at]); ++at, first = false)
        step.expression += std::string(first ? "" : ", ") + argv[at];
      step.expression += ")";
    }
    // "dump TABLE raw": no step is called "raw", so the word cannot be a step.
    if (step.kind == StepKind::Dump && at < argc && std::strcmp(argv[at], "raw") == 0) {
      step.raw = true;
      ++at;
    }
    // "correct TABLE TARGET [MIN_SAMPLES]": a whole number after the target
    // (no step is named by digits) is the least number of samples.
    if (step.kind == StepKind::Correct) {
      // The letters T and S store no whole number, so place 0 is free for the sample count.
      step.whole[0] = kDefaultMinSamples;
      // Any word here that names no step is taken for the count. A misspelt next step is therefore
      // reported as a bad number of samples, not as an unknown step.
      if (at < argc && !FindStep(argv[at])) {
        // ReadWhole accepts zero and negative numbers, so the lower bound needs its own test.
        if (!ReadWhole(argv[at], step.whole[0]) || step.whole[0] < 1) {
          reason = std::string("correct: '") + argv[at] + "' is not a number of samples from 1 up";
          return false;
        }
        ++at;
      }
    }
    // Reached when all arguments have passed, so the list never holds a half-read step.
    line.steps.push_back(std::move(step));
  }
  // A line without steps is accepted too and gives an empty list.
  return true;
}

// The text is written by hand and not built from kSteps, so a new step needs its lines here as
// well. Limits and defaults, such as the picture size and the sample count, are also spelled out
// and must follow their constants.
std::string UsageText(bool canDrawPictures) {
  std::string text =
      "usage: korvanel-cli [-C DIR] [-L LAYOUT] [--locale NAME] STEP...\n"
      "\n"
      "Starts the program headless in DIR (default: the current directory): registers\n"
      "the built-ins, loads \"autoexec.txt\" and every \"*.als\" file and runs them once;\n"
      "then carries out the steps in order and ends as the program does (Close, which\n"
      "calls the scripts' \"close\").\n"
      "  -L LAYOUT, --layout LAYOUT\n"
      "                             load the scripts from the folder LAYOUT instead;\n"
      "                             file names of the steps stay relative to DIR\n"
      "\n"
      "Steps:\n"
      "  open FILE                  File > Open, with FILE chosen in the dialog\n"
      "  save                       File > Save\n"
      "  save-as FILE               File > Save As, with FILE chosen\n"
      "  close                      File > Close\n"
      "  choose FILE                answer the next open-file dialog a script raises\n"
      "  menu TEXT                  the menu command of that item text (\"Import P30\")\n"
      "  call NAME [ARG...]         call a script function; prints NAME = VALUE; with\n"
      "                             arguments (up to the next step) as a script would\n"
      "  get TABLE COL ROW          print a cell's value\n"
      "  set TABLE COL ROW VALUE    store a cell's value (single precision)\n"
      "  select TABLE C1 R1 C2 R2   select exactly the cells of that rectangle\n"
      "  add TABLE AMOUNT           add to the selected cells\n"
      "  multiply TABLE FACTOR      multiply the selected cells\n"
      "  populate                   decode all four tables from the image\n"
      "  writeback                  encode all four tables into the image\n"
      "  dump TABLE [raw]           print the table with its labels, tab-separated;\n"
      "                             with raw, each cell's byte in hexadecimal\n"
      "  view grid|2D|3D            the view tab: all four tables change view\n"
      "  png TABLE FILE WIDTH HEIGHT\n"
      "                             draw the table in its view into a PNG picture of\n"
      "                             WIDTH x HEIGHT pixels (1 to 8192 each)";
  // The part above ends without a line break because the png entry is finished here, either
  // plainly or with the remark that this build cannot draw.
  text += canDrawPictures ? "\n" : "; not in this build,\n"
                                    "                             which was made without Qt\n";
  text +=
      "  controls                   list the controls that scripts made on pages\n"
      "  click INDEX                click control INDEX (push button, radio button,\n"
      "                             check box): its handler runs\n"
      "  pick INDEX ITEM            choose item ITEM (from 0) of drop-down list INDEX\n"
      "                             and confirm it: its handler runs\n"
      "  type INDEX TEXT            make TEXT the text of edit box INDEX\n"
      "  bytes ADDRESS COUNT        print image bytes in hexadecimal, 16 a line\n"
      "  sum ADDRESS COUNT          print the sum of those bytes, and it modulo 256\n"
      "  eval EXPR                  run EXPR as script text; prints EXPR = VALUE\n"
      "  check                      print the problems found in the scripts (and,\n"
      "                             with an image open, the layout's warnings); ends\n"
      "                             with exit status 1 when there is any\n"
      "  layout                     print where the scripts place each map and axis,\n"
      "                             and the layout's warnings\n"
      "  reload                     close the image, load and run the scripts afresh,\n"
      "                             open the same image again\n"
      "  undo, redo                 Edit > Undo, Edit > Redo\n"
      "  copy TABLE                 Edit > Copy: print the selected cells as the\n"
      "                             clipboard gets them (tab-separated, every digit)\n"
      "  paste TABLE FILE           Edit > Paste of FILE's text at the top-left\n"
      "                             selected cell, or where its labels say\n"
      "  export TABLE FILE          File > Export Map: the whole map as CSV (.tsv and\n"
      "                             .txt tab-separated, .xlsx a workbook)\n"
      "  import-csv TABLE FILE      File > Import Map: FILE's grid (CSV or .xlsx), rows\n"
      "                             and columns placed by their labels\n"
      "  compare FILE               File > Compare With..., with FILE chosen\n"
      "  diff                       print the cells and the bytes outside the maps\n"
      "                             that differ from the compared image\n"
      "  take TABLE                 the selected cells take the compared values\n"
      "  log FILE                   File > Open Log...: read a CSV or TSV datalog and\n"
      "                             print its samples, columns and column mapping\n"
      "  hits TABLE                 print each cell's hit count (samples placed there,\n"
      "                             shared between the four cells around each)\n"
      "  logmean TABLE COLUMN       print each cell's mean of a log column (its header\n"
      "                             name or its number from 1)\n"
      "  correct TABLE TARGET [MIN_SAMPLES]\n"
      "                             Tools > Correct Fuel From Log...: correct the\n"
      "                             selected cells (all with no selection) with at\n"
      "                             least MIN_SAMPLES samples (10) toward TARGET, an AFR\n"
      "                             or a CSV target table; prints how many changed\n"
      "  turn YAW PITCH             turn the 3D view of all four tables to YAW degrees\n"
      "                             about the value axis and PITCH above the floor\n"
      "                             (0 a side view, 90 a top view; held within that)\n"
      "\n"
      "--locale NAME (de_DE, en_US, C; default C) is the locale whose decimal mark the\n"
      "spreadsheet steps write, and that decides what a text leaves open (\"1,008\").\n"
      "TABLE is \"Fuel Lo\", \"Fuel Hi\", \"Ign Lo\", \"Ign Hi\" or the number 0 to 3.\n"
      "INDEX is the number that the creating built-in gave the script.\n"
      "Arguments are taken as they stand, so a value may begin with \"-\".\n"
      "A message box prints \"message: TEXT\" or \"message [CAPTION]: TEXT\".\n"
      "Why a file could not be read or written prints \"korvanel-cli: STEP: FILE:\n"
      "REASON\" on standard error (without STEP while the scripts load).\n"
      "Exit status: 0 when the steps ran, 2 for a command line that is refused,\n"
      "1 when DIR cannot be entered, a picture or the output cannot be written, or\n"
      "the program reported a failure (a \"Failed to ...\" message, a file refused,\n"
      "a file name too long, an assembler fault); message boxes of scripts do not count.\n";
  return text;
}

}  // namespace korvanel
