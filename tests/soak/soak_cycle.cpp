// The soak cycle of the demo through the core, and the process gauges.
#include "soak_cycle.h"

#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/adjust_toolbar.h"
#include "app/control_registry.h"
#include "app/main_menu.h"
#include "app/main_window_setup.h"
#include "app/page_table.h"
#include "app/program.h"
#include "cli/cli_controls.h"
#include "rom/rom_image.h"
#include "table/table_window.h"

namespace korvanel::soak {

namespace fs = std::filesystem;

Gauges Measure() {
  Gauges g;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  g.peakResidentKb = usage.ru_maxrss;
  struct mallinfo2 heap = mallinfo2();
  g.heapBytes = static_cast<long long>(heap.uordblks + heap.hblkhd);
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(fds))
      if (entry->d_name[0] != '.') ++g.openFiles;
    closedir(fds);
    --g.openFiles;  // the directory stream's own
  }
  return g;
}

DemoFolder::DemoFolder() {
  std::error_code error;
  fs::path base = fs::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
                      ? fs::path("/dev/shm")
                      : fs::temp_directory_path();
  std::string pattern = (base / "korvanel-soak-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  path = pattern;
  for (const auto& entry : fs::directory_iterator(KORVANEL_DEMO_DIR))
    fs::copy_file(entry.path(), fs::path(path) / entry.path().filename());
  previous = fs::current_path().string();
  fs::current_path(path);
}

DemoFolder::~DemoFolder() {
  std::error_code error;
  fs::current_path(previous, error);
  fs::remove_all(path, error);
}

void SelectSomeCells(int cycle) {
  HexTable* table = static_cast<HexTable*>(Pages().CurrentPageData());
  if (!table) return;
  table->ClearSelection();
  int column = cycle % 4, row = cycle % 5;
  for (int c = column; c < column + 3; ++c)
    for (int r = row; r < row + 3; ++r) table->SetSelected(c, r, true);
}

void RunOtherMenuCommands(void (*runCommand)(int command, void* context), void* context) {
  for (const MenuEntry& entry : kMainMenu) {
    if (entry.kind != MenuEntryKind::Item) continue;
    switch (entry.command) {
      case kOpenCommand: case kSaveAsCommand: case kCloseCommand: case kExitCommand:
      case kAboutCommand:
      // A log opened in the desktop asks for its columns, and the correction
      // shows its settings: both in modal dialogs, as About does.
      case kOpenLogCommand: case kCorrectFuelCommand:
        continue;
      default: runCommand(entry.command, context);
    }
  }
}

HeadlessDemoSoak::HeadlessDemoSoak() {
  InstallDesktop(&desktop);
  StartProgram();
  CreateHeadlessMainWindow();
}

HeadlessDemoSoak::~HeadlessDemoSoak() {
  EndProgram();
  ResetShell();
  InstallDesktop(nullptr);
}

namespace {
// The main tab of the "Misc" page: the four table pages, Boost, Rev Limits, Misc.
constexpr int kMiscPage = 6;

// The registry index of the first check box, or -1.
int FirstCheckBox() {
  for (int i = 0; i < Controls().Count(); ++i)
    if (Controls().Entry(i)->kind == static_cast<int32_t>(ControlKind::Check)) return i;
  return -1;
}
}  // namespace

bool HeadlessDemoSoak::Cycle(int number) {
  bool ok = true;
  desktop.openAnswers.push_back("demo.bin");
  RunCommand(kOpenCommand);
  ok = ok && Image().IsOpen();

  // Each cycle on another table page, and then on the Misc page for a click.
  Pages().OnMainTabChanged(number % 4);
  SelectSomeCells(number);
  // Up on even cycles, down on odd ones, so that the maps stay where they are.
  bool up = number % 2 == 0;
  Pages().SendToCurrent(desktop.MainWindow(), PageMessage::Key,
                        static_cast<uintptr_t>(up ? VK_ADD : VK_SUBTRACT), 1);
  ApplyAddition(up ? "0.5" : "-0.5");
  ApplyMultiplication("100");
  Pages().OnMainTabChanged(kMiscPage);
  int check = FirstCheckBox();
  ok = ok && check >= 0 && ClickControl(desktop, check).empty();
  RunOtherMenuCommands(
      [](int command, void* context) {
        auto* self = static_cast<HeadlessDemoSoak*>(context);
        self->desktop.openAnswers.push_back("demo.bin");
        self->desktop.saveAnswers.push_back("other.bin");
        RunCommand(command);
        self->desktop.openAnswers.clear();
        self->desktop.saveAnswers.clear();
      },
      this);
  OnViewTabChanged(number % 3);

  desktop.saveAnswers.push_back("copy.bin");
  RunCommand(kSaveAsCommand);
  ok = ok && desktop.saveAnswers.empty();
  RunCommand(kCloseCommand);
  ok = ok && !Image().IsOpen() && Controls().Count() == 0;
  desktop.openAnswers.clear();
  desktop.saveAnswers.clear();
  return ok;
}

}  // namespace korvanel::soak
