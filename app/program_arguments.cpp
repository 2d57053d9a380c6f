// The desktop program's command line.
#include "app/program_arguments.h"

#include <cstring>

namespace korvanel {

// Turns the command line into a layout folder and one image file in a single pass from argv[1],
// stopping at the first fault. Options and the file may come in either order, and a later layout
// option replaces an earlier one. After a false return, out may hold what was read before the
// fault.
bool ParseProgramArguments(int argc, const char* const* argv, ProgramArguments& out,
                           std::string& reason) {
  out = ProgramArguments{};
  bool options = true;
  bool fileGiven = false;
  for (int at = 1; at < argc; ++at) {
    const char* argument = argv[at];
    if (options && std::strcmp(argument, "--") == 0) {
      options = false;
      continue;
    }
    if (options && std::strncmp(argument, "--layout=", 9) == 0) {
      // Skips the 9 characters of "--layout=", so "--layout=maps" gives "maps"; a bare "--layout="
      // gives an empty folder, refused below.
      out.layout = argument + 9;
    } else if (options && (std::strcmp(argument, "-L") == 0 || std::strcmp(argument, "--layout") == 0)) {
      if (at + 1 >= argc) {
        reason = std::string(argument) + " needs a folder";
        return false;
      }
      out.layout = argv[++at];
    } else if (options && argument[0] == '-' && argument[1] != '\0') {
      reason = std::string("unknown option '") + argument + "'";
      return false;
    } else {
      // A lone "-" also lands here as a file name.
      if (fileGiven) {
        reason = std::string("one image at a time: '") + argument + "' is a second one";
        return false;
      }
      // A separate flag, so that even an empty argument counts as the one file.
      fileGiven = true;
      out.file = argument;
      continue;
    }
    if (out.layout.empty()) {
      reason = "--layout needs a folder";
      return false;
    }
    out.layoutGiven = true;
  }
  return true;
}

const char* ProgramUsage() {
  return "usage: korvanel [--layout DIR] [FILE]\n"
         "  --layout DIR, -L DIR  load the scripts from DIR (and remember it for later starts)\n"
         "  FILE                  the image to open, named from the current directory\n";
}

}  // namespace korvanel
