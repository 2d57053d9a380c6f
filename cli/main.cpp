// korvanel-cli: runs the program's start-up headless, carries out the steps of its command line, and ends.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/main_menu.h"
#include "app/main_window_setup.h"
#include "app/program.h"
#include "cli/cli_output.h"
#include "cli/cli_steps.h"
#include "rom/number_text.h"
#include "rom/rom_image.h"
#include "script/script_engine.h"
#include "table/hex_table.h"

namespace korvanel {
namespace {

// Selects exactly the used cells inside the rectangle of the two corners, in
// either order, the way a drag over them does.
void SelectRectangle(HexTable& table, const int* corners) {
  int c1 = corners[0] < corners[2] ? corners[0] : corners[2];
  int c2 = corners[0] < corners[2] ? corners[2] : corners[0];
  int r1 = corners[1] < corners[3] ? corners[1] : corners[3];
  int r2 = corners[1] < corners[3] ? corners[3] : corners[1];
  table.ClearSelection();
  for (int32_t r = 0; r < table.rows; ++r)
    for (int32_t c = 0; c < table.columns; ++c)
      if (c >= c1 && c <= c2 && r >= r1 && r <= r2) table.SetSelected(c, r, true);
}

// A menu command, run as the main window runs it. Returns false for Exit,
// after which no further step runs; the About box has no window to show.
bool RunMenuCommand(int command) { return RunCommand(command) != CommandOutcome::DestroyWindow; }

// Carries out one step; false when the steps end here (Exit).
bool RunStep(const Step& step, CliDesktop& desktop) {
  HexTable* table = TableByNumber(step.table);
  switch (step.kind) {
    case StepKind::Open:
      // Open's own close step runs first, so that a "close" that asks for a file
      // cannot take the answer meant for this Open's dialog.
      if (Image().IsOpen()) Image().Close();
      desktop.openAnswers.push_front(step.text);
      Image().Open();
      break;
    case StepKind::Save: Image().Save(); break;
    case StepKind::SaveAs:
      desktop.saveAnswers.push_front(step.text);
      Image().SaveAs();
      break;
    case StepKind::Close: Image().Close(); break;
    case StepKind::Choose: desktop.openAnswers.push_back(step.text); break;
    case StepKind::Menu: return RunMenuCommand(step.command);
    case StepKind::Call:
      std::printf("%s = %s\n", step.text.c_str(), FormatNumber(HostCall(step.text.c_str())).c_str());
      break;
    case StepKind::Get:
      std::printf("%s\n", FormatNumber(table->GetValue(step.whole[0], step.whole[1])).c_str());
      break;
    case StepKind::Set: table->SetValue(step.whole[0], step.whole[1], ToSingle(step.number)); break;
    case StepKind::Select: SelectRectangle(*table, step.whole); break;
    case StepKind::Add: table->AddToSelected(ToSingle(step.number)); break;
    case StepKind::Multiply: table->MultiplySelected(ToSingle(step.number)); break;
    case StepKind::Populate: PopulateTables(); break;
    case StepKind::WriteBack: WriteBackTables(); break;
    case StepKind::Dump: std::fputs(DumpTable(*table).c_str(), stdout); break;
  }
  std::fflush(stdout);
  return true;
}

int Run(int argc, const char* const* argv) {
  CommandLine line;
  std::string reason;
  if (!ParseCommandLine(argc, argv, line, reason)) {
    std::fprintf(stderr, "korvanel-cli: %s\n", reason.c_str());
    return 2;
  }
  if (line.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (!line.directory.empty() && chdir(line.directory.c_str()) != 0) {
    std::fprintf(stderr, "korvanel-cli: cannot enter '%s': %s\n", line.directory.c_str(),
                 std::strerror(errno));
    return 1;
  }

  CliDesktop desktop(stdout);
  InstallDesktop(&desktop);
  StartProgram();
  // The program's window comes after the scripts' run; headless, its pages are
  // records, so that controls made by scripts exist and keep their values.
  CreateHeadlessMainWindow();
  for (const Step& step : line.steps)
    if (!RunStep(step, desktop)) break;
  EndProgram();
  std::fflush(stdout);
  InstallDesktop(nullptr);
  return 0;
}

}  // namespace
}  // namespace korvanel

int main(int argc, char** argv) { return korvanel::Run(argc, argv); }
