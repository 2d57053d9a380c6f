// The layout report: where the scripts place each map and axis, and what in
// that placing goes wrong without a word (a map past the image's end, maps
// over one another, a byte the scripts' "save" writes inside a map).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvanel {

class Session;

// One map or axis as the scripts place it now.
struct PlacedRange {
  const char* name = "";      // "Fuel Lo", "Pressure axis"
  const char* function = "";  // the script function that gives its address ("getlofuel")
  bool map = false;           // a map (encoded at every save), else an axis (only read)
  int64_t first = 0;          // address of its first byte
  int64_t size = 0;           // bytes in all: for a fuel map its cells and multiplier row
  int64_t columns = 0, rows = 0;
  bool fuel = false;          // the cells are followed by one multiplier byte per column
  std::string place;          // "FILE:LINE" of the function's definition; "" when none defines it

  int64_t Last() const { return first + size - 1; }
};

struct LayoutReport {
  std::vector<PlacedRange> ranges;  // Fuel Lo, Fuel Hi, Ign Lo, Ign Hi, the rpm axes, the pressure axis
  // Runs of image bytes (first, last) that a trial run of "save" changed.
  std::vector<std::pair<int64_t, int64_t>> saveWrites;
  bool saveDefined = false;
  // "FILE:LINE: text", each naming the script function whose answer it is about.
  std::vector<std::string> warnings;
};

// Asks the scripts where the maps and axes lie (as Open does) and works out the
// warnings of the image `edited` (the program's own session): a range that runs outside the image (0 to 0x7FFF), ranges that
// overlap (two maps, or a map and an axis; axes may share bytes), sizes a map
// cannot have, and bytes that "save" writes inside a map or an axis. What
// "save" writes is found by running it on a copy of the current image and its
// tables, with the maps encoded before and after it as Save does; the image,
// its tables and its history stay as they were, and messages of that run are
// not shown. The scripts' own variables change as a save would change them.
LayoutReport MakeLayoutReport(Session& edited);

// The report as text: one line per range, the bytes "save" writes, then the
// warnings (or "No warnings.").
std::string FormatLayoutReport(const LayoutReport& report);

}  // namespace korvanel
