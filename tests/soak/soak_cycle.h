// Long use in a short time: the demo opened, edited, saved under another name
// and closed over and over, with gauges of what the process holds meanwhile.
#pragma once

#include <cstddef>
#include <string>

#include "host/headless_desktop.h"

namespace korvanel::soak {

// The sanitizers' allocator keeps freed blocks in quarantine and keeps its own
// books, so under it the resident set grows whatever the program does and the
// heap figure reads 0: only the files are measured there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsMeasurable = false;
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

// What the process holds at one moment.
struct Gauges {
  long peakResidentKb = 0;    // the largest resident set so far
  long long heapBytes = 0;    // bytes handed out by malloc and not freed
  int openFiles = 0;          // entries of /proc/self/fd
};
Gauges Measure();

// A private copy of examples/demo in a fresh folder (on a memory file system
// where there is one, so that saving does not wait for a disk), made the
// current directory while the object lives.
class DemoFolder {
 public:
  DemoFolder();
  ~DemoFolder();
  DemoFolder(const DemoFolder&) = delete;
  DemoFolder& operator=(const DemoFolder&) = delete;
  const std::string& Path() const { return path; }

 private:
  std::string path, previous;
};

// The parts of one cycle that every desktop shares: the selection of a few
// cells of the current table, and every menu command that is neither Open,
// Save As, Close, Exit nor About, each with a file to hand where it asks for
// one. Commands added to the menu later run here too.
void SelectSomeCells(int cycle);
// Runs `command` for each such menu item; `answer` is called first, to queue
// the answers of any file dialog the command may open.
void RunOtherMenuCommands(void (*runCommand)(int command, void* context), void* context);

// The demo through the core with the headless desktop and its main window.
class HeadlessDemoSoak {
 public:
  HeadlessDemoSoak();
  ~HeadlessDemoSoak();

  // One cycle: Open demo.bin; a key, both Math-box Applys, a click of a check
  // box of the "Misc" page (its handler writes the image), the other menu
  // commands and a view tab; Save As copy.bin; Close. False when a step did
  // not do what it should (the image did not open, no control was there...).
  bool Cycle(int number);

  HeadlessDesktop desktop;

 private:
  DemoFolder folder;
};

}  // namespace korvanel::soak
