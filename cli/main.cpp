// korvanel-cli: runs the program's start-up headless, carries out the steps of its command line, and ends.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "app/adjust_toolbar.h"
#include "app/cell_editing.h"
#include "app/layout_folder.h"
#include "app/main_menu.h"
#include "app/main_window_setup.h"
#include "app/comparison.h"
#include "app/document.h"
#include "app/layout_report.h"
#include "app/program.h"
#include "app/script_console.h"
#include "app/undo_commands.h"
#include "cli/cli_controls.h"
#include "cli/cli_output.h"
#include "cli/cli_steps.h"
#include "platform/file_system.h"
#include "script/number_text.h"
#include "rom/rom_image.h"
#include "rom/undo_history.h"
#include "script/script_engine.h"
#include "table/hex_table.h"

#ifdef _WIN32
#include "cli/windows_arguments.h"
#endif
#include "table/table_window.h"

#if KORVANEL_CLI_PICTURES
#include "cli/cli_picture.h"
#endif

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

// What comes after a step: the next one, the program's end (Exit), or the
// program's end with a failure that the exit status reports.
enum class StepOutcome { Next, End, Fail };

// A menu command, run as the main window runs it. Exit ends the steps; the
// About box has no window to show.
StepOutcome RunMenuCommand(int command) {
  return RunCommand(command) == CommandOutcome::DestroyWindow ? StepOutcome::End
                                                              : StepOutcome::Next;
}

// A control step that found nothing to do says why on standard error; the
// steps go on, as they do after a click that misses in the program.
void ReportMiss(const std::string& reason) {
  if (reason.empty()) return;
  std::fflush(stdout);
  std::fprintf(stderr, "korvanel-cli: %s\n", reason.c_str());
}

// A picture that cannot be written ends the steps: later steps may well be
// meant to work on it.
StepOutcome SavePicture(const Step& step, HexTable& table) {
#if KORVANEL_CLI_PICTURES
  std::string reason;
  if (SaveTablePicture(table, step.text, step.whole[0], step.whole[1], reason))
    return StepOutcome::Next;
  std::fflush(stdout);
  std::fprintf(stderr, "korvanel-cli: png: cannot write '%s': %s\n", step.text.c_str(),
               reason.c_str());
#else
  // The command line refuses png steps in a build without pictures.
  (void)step, (void)table;
#endif
  return StepOutcome::Fail;
}

// The first failure to write standard output (a full disk, a closed pipe), as
// the C library's errno gave it; 0 while every write has worked.
int outputError = 0;

void FlushOutput() {
  if (std::fflush(stdout) != 0 && outputError == 0) outputError = errno != 0 ? errno : EIO;
}

// Output that could not be written is a failure of the run: a caller that reads
// it would otherwise take a cut result for a whole one.
bool OutputWritten() {
  FlushOutput();
  if (outputError == 0 && std::ferror(stdout)) outputError = EIO;
  if (outputError == 0) return true;
  std::fprintf(stderr, "korvanel-cli: cannot write the output: %s\n", std::strerror(outputError));
  return false;
}

// Runs `line` as script text and prints "SHOWN = VALUE".
StepOutcome PrintLine(const std::string& shown, const std::string& line) {
  std::string result;
  const bool ran = RunConsoleLine(shown, line, result);
  std::fflush(stdout);
  std::fprintf(ran ? stdout : stderr, ran ? "%s\n" : "korvanel-cli: %s\n", result.c_str());
  std::fflush(ran ? stdout : stderr);
  return ran ? StepOutcome::Next : StepOutcome::Fail;
}

// Carries out one step.
StepOutcome RunStep(const Step& step, CliDesktop& desktop) {
  HexTable* table = TableByNumber(step.table);
  switch (step.kind) {
    // The image commands run as the desktop's File menu runs them.
    case StepKind::Open:
      // The file is the dialog's answer; a "close" that asks for a file takes
      // the next answer, not this one.
      desktop.openAnswers.push_front(step.text);
      OpenImage();
      break;
    case StepKind::Save: SaveImage(); break;
    case StepKind::SaveAs: {
      const size_t queued = desktop.saveAnswers.size();
      desktop.saveAnswers.push_front(step.text);
      SaveImageAs();
      // A refused save asks no name: the answer is not left for a later dialog.
      if (desktop.saveAnswers.size() > queued) desktop.saveAnswers.pop_front();
      break;
    }
    case StepKind::Close: CloseImage(); break;
    case StepKind::Choose: desktop.openAnswers.push_back(step.text); break;
    case StepKind::Menu: return RunMenuCommand(step.command);
    case StepKind::Call:
      if (!step.expression.empty()) return PrintLine(step.text, step.expression);
      if (!Engine().Declares(step.text.c_str())) {
        std::fflush(stdout);
        std::fprintf(stderr, "korvanel-cli: call: no script declares '%s'\n", step.text.c_str());
      }
      {
        // What the function changes is one undo step, named after it.
        double value = 0;
        {
          UndoStep undoable(step.text.c_str());
          value = HostCall(step.text.c_str());
        }
        std::printf("%s = %s\n", step.text.c_str(), FormatNumber(value).c_str());
      }
      break;
    case StepKind::Eval: return PrintLine(step.text, step.text);
    case StepKind::Check: {
      // With an image open the layout's warnings count too; they are worked
      // out first, so that problems their questions meet are listed with the rest.
      std::vector<std::string> warnings;
      if (Image().IsOpen()) warnings = MakeLayoutReport(ProgramSession()).warnings;
      const ScriptProblems& problems = Engine().Problems();
      for (int32_t i = 0; i < problems.Count(); ++i) std::printf("%s\n", problems.At(i));
      if (problems.Total() > problems.Count())
        std::printf("(%d more problems not kept)\n", static_cast<int>(problems.Total() - problems.Count()));
      for (const std::string& warning : warnings) std::printf("%s\n", warning.c_str());
      std::fflush(stdout);
      if (problems.Total() > 0 || !warnings.empty()) return StepOutcome::Fail;
      break;
    }
    case StepKind::Layout: std::fputs(FormatLayoutReport(MakeLayoutReport(ProgramSession())).c_str(), stdout); break;
    case StepKind::Sum: std::fputs(SumBytes(step.whole[0], step.whole[1]).c_str(), stdout); break;
    case StepKind::Reload: {
      // The reload reopens the file as it is on disk: edits not saved are
      // dropped, and said so.
      if (TheDocument().HasUnsavedChanges()) {
        int32_t cells = 0, bytes = 0;
        TheDocument().CountUnsavedChanges(cells, bytes);
        std::fflush(stdout);
        std::fprintf(stderr, "korvanel-cli: reload: unsaved changes dropped: %d changed cell%s, %d changed byte%s\n",
                     static_cast<int>(cells), cells == 1 ? "" : "s", static_cast<int>(bytes),
                     bytes == 1 ? "" : "s");
      }
      ReloadScripts();
      break;
    }
    case StepKind::Get:
      std::printf("%s\n", FormatNumber(table->GetValue(step.whole[0], step.whole[1])).c_str());
      break;
    case StepKind::Set: {
      UndoStep undoable("Set Value", UndoScope::Tables);
      table->SetValue(step.whole[0], step.whole[1], ToSingle(step.number));
      break;
    }
    case StepKind::Select: SelectRectangle(*table, step.whole); break;
    case StepKind::Add: {
      UndoStep undoable("Add", UndoScope::Tables);
      table->AddToSelected(ToSingle(step.number));
      break;
    }
    case StepKind::Multiply: {
      UndoStep undoable("Multiply", UndoScope::Tables);
      table->MultiplySelected(ToSingle(step.number));
      break;
    }
    case StepKind::Populate: PopulateTables(); break;
    case StepKind::WriteBack: WriteBackTables(); break;
    case StepKind::Dump: std::fputs(DumpTable(*table, step.raw).c_str(), stdout); break;
    case StepKind::View: OnViewTabChanged(step.whole[0]); break;
    case StepKind::Png: {
      StepOutcome outcome = SavePicture(step, *table);
      if (outcome != StepOutcome::Next) return outcome;
      break;
    }
    case StepKind::Controls: std::fputs(ListControls(desktop).c_str(), stdout); break;
    case StepKind::Click: ReportMiss(ClickControl(desktop, step.whole[0])); break;
    case StepKind::Pick: ReportMiss(PickItem(desktop, step.whole[0], step.whole[1])); break;
    case StepKind::Type: ReportMiss(TypeText(desktop, step.whole[0], step.text)); break;
    case StepKind::Bytes: std::fputs(DumpBytes(step.whole[0], step.whole[1]).c_str(), stdout); break;
    // Editing
    case StepKind::Undo:
      if (!UndoCommand()) ReportMiss("undo: nothing to undo");
      break;
    case StepKind::Redo:
      if (!RedoCommand()) ReportMiss("redo: nothing to redo");
      break;
    case StepKind::Copy:
      // The clipboard of the headless desktop gets it too, as Edit > Copy does.
      if (!CopySelection(*table, false)) {
        ReportFailure(nullptr, "no cell is selected");
        break;
      }
      std::fputs(SelectionText(*table, false).c_str(), stdout);
      break;
    case StepKind::Paste: {
      std::string text;
      if (ReadTextFile(step.text.c_str(), "Paste", text)) PasteText(*table, text.data(), text.size());
      break;
    }
    case StepKind::Export: ExportMap(*table, step.text.c_str()); break;
    case StepKind::ImportCsv: ImportMap(*table, step.text.c_str()); break;
    // Comparing
    case StepKind::Compare: TheComparison().Load(step.text.c_str()); break;
    case StepKind::Diff: std::fputs(FormatDiff().c_str(), stdout); break;
    case StepKind::Take: TakeFromComparison(static_cast<TableNumber>(step.table)); break;
    // The 3D view
    case StepKind::Turn:
      for (int number : kProcessingOrder)
        TurnSurface(Table(static_cast<TableNumber>(number)), step.angles[0], step.angles[1]);
      break;
  }
  FlushOutput();
  return StepOutcome::Next;
}

#if KORVANEL_CLI_PICTURES
bool HasPictures(const CommandLine& line) {
  for (const Step& step : line.steps)
    if (step.kind == StepKind::Png) return true;
  return false;
}
#endif

int Run(int argc, const char* const* argv) {
  CommandLine line;
  std::string reason;
  if (!ParseCommandLine(argc, argv, line, reason)) {
    std::fprintf(stderr, "korvanel-cli: %s\n", reason.c_str());
    return 2;
  }
  if (line.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  FileError error;
  if (!line.directory.empty() && !ChangeDirectory(line.directory.c_str(), error)) {
    std::fprintf(stderr, "korvanel-cli: cannot enter '%s': %s\n", line.directory.c_str(),
                 error.text);
    return 1;
  }

#if KORVANEL_CLI_PICTURES
  // Drawing needs Qt's application object; a run without pictures starts none.
  std::unique_ptr<PictureSupport> pictures;
  if (HasPictures(line)) pictures = std::make_unique<PictureSupport>();
#endif

  CliDesktop desktop(stdout);
  desktop.decimalMark = line.decimalMark;
  InstallDesktop(&desktop);
  StartProgram(line.layout.empty() ? nullptr : line.layout.c_str());
  // Without scripts the maps lie nowhere: said, and nothing is written into
  // the folder. A layout folder named on the command line must hold them.
  bool noLayoutNamed = false;
  if (!LayoutLoaded()) {
    const char* where = line.layout.empty() ? "the current directory" : line.layout.c_str();
    std::fflush(stdout);
    std::fprintf(stderr,
                 "korvanel-cli: no scripts were found in %s (no autoexec.txt and no .als "
                 "file): no layout is loaded\n",
                 where);
    noLayoutNamed = !line.layout.empty();
  }
  // The program's window comes after the scripts' run; headless, its pages are
  // records, so that controls made by scripts exist and keep their values.
  CreateHeadlessMainWindow();
  StepOutcome outcome = StepOutcome::Next;
  for (const Step& step : line.steps) {
    desktop.SetStep(StepNameOf(step.kind));
    ScriptAction action;  // each step is one action with one work budget
    outcome = RunStep(step, desktop);
    if (outcome != StepOutcome::Next) break;
  }
  desktop.SetStep(nullptr);
  EndProgram();
  const bool written = OutputWritten();
  InstallDesktop(nullptr);
  // Any failure the program reported (a file it refused or could not write, a
  // name too long, a control it could not make, an assembler fault) makes the
  // run fail; message boxes that scripts show of their own do not.
  const bool failed =
      outcome == StepOutcome::Fail || FailuresReported() > 0 || !written || noLayoutNamed;
  return failed ? 1 : 0;
}

}  // namespace
}  // namespace korvanel

#ifdef _WIN32
// Windows hands a program its arguments in UTF-16, and its C runtime writes
// "\r\n" for "\n". The tool takes its arguments as UTF-8, as the file layer
// expects paths, and writes "\n" as on every other system, so that what it
// prints is the same bytes everywhere (wmain: linked with -municode).
int wmain(int argc, wchar_t** wide) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const std::vector<std::string> arguments = korvanel::ArgumentsAsUtf8(argc, wide);
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  return korvanel::Run(argc, argv.data());
}
#else
int main(int argc, char** argv) { return korvanel::Run(argc, argv); }
#endif
