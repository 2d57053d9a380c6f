// The desktop program's command line: korvanel [--layout DIR] [FILE].
#pragma once

#include <string>

namespace korvanel {

struct ProgramArguments {
  bool layoutGiven = false;
  std::string layout;  // -L DIR, --layout DIR or --layout=DIR: the folder of the scripts
  std::string file;    // the image to open, relative to the current directory
};

// Reads the arguments after the program's name (the windowing system's own
// options already taken out). "--" ends the options, so that a file whose name
// begins with "-" can be named. On a fault returns false with a one-line reason:
// an unknown option, an option without its folder, a second file.
bool ParseProgramArguments(int argc, const char* const* argv, ProgramArguments& out,
                           std::string& reason);

// "usage: korvanel [--layout DIR] [FILE]" and what the two mean.
const char* ProgramUsage();

}  // namespace korvanel
