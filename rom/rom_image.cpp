// The File commands of the image: Open, Save, Save As and Close, with the
// script hooks "open", "save" and "close" and the map-size questions.
#include "rom/rom_image.h"

#include <cstdio>
#include <cstring>

#include "host/desktop.h"
#include "platform/file_system.h"
#include "script/number_text.h"
#include "rom/session.h"
#include "rom/undo_history.h"
#include "script/script_engine.h"
#include "table/hex_table.h"

namespace korvanel {

namespace {

CloseHook closeHook = nullptr;

// The dialogs start from this name and the "Rom Files *.bin" filter.
constexpr char kInitialName[] = "*.bin";

void InvalidateTables(bool erase) {
  for (int number : kProcessingOrder) TheDesktop().Invalidate(TableByNumber(number)->GetWindow(), erase);
}

void CopyPath(char* to, const char* from) { std::snprintf(to, kPathCapacity, "%s", from); }

}  // namespace

bool RomImage::Open() {
  ScriptAction action;  // the open step and all the populating share one work budget
  if (held) Close();
  History().Clear();  // a new image starts a new history, even if no file is chosen

  char chosen[kDialogCapacity];
  std::snprintf(chosen, sizeof chosen, "%s", kInitialName);
  if (!TheDesktop().ChooseOpenFile(chosen, sizeof chosen)) return false;
  return OpenPath(chosen);
}

bool RomImage::OpenPath(const char* chosen) {
  if (held) Close();
  History().Clear();
  CopyPath(path, chosen);

  // From here the image counts as open, even when the file cannot be opened:
  // the next Open or Close runs Close as usual.
  FileError error;
  bool opened = OpenRegularFile(path, file, error);
  held = true;
  int32_t count = 0;
  if (!opened || !ReadFromStart(file, data, kImageSize, count, error)) {
    ReportFileFailure("Failed to open", path, error.text);
    return false;
  }

  HostCall("open");
  PointTablesAtMaps(ProgramSession());

  InvalidateTables(true);
  TheDesktop().Invalidate(TheDesktop().MainWindow(), true);
  TheDesktop().GrowMainWindow();
  return true;
}

void PointTablesAtMaps(Session& session) {
  int32_t lowColumns = AskWhole(session, "getlofuelx");
  int32_t lowRows = AskWhole(session, "getlofuely");
  int32_t highColumns = AskWhole(session, "gethifuelx");
  int32_t highRows = AskWhole(session, "gethifuely");
  int32_t lowIgnition = AskWhole(session, "getloign");
  int32_t lowFuel = AskWhole(session, "getlofuel");
  int32_t highIgnition = AskWhole(session, "gethiign");
  int32_t highFuel = AskWhole(session, "gethifuel");

  // The ignition maps take their sizes from the fuel maps of the same cam.
  HexTable* tables = session.tables.tables;
  tables[kIgnLo].SetSource(lowIgnition, lowColumns, lowRows);
  tables[kIgnHi].SetSource(highIgnition, highColumns, highRows);
  tables[kFuelLo].SetSource(lowFuel, lowColumns, lowRows);
  tables[kFuelHi].SetSource(highFuel, highColumns, highRows);
  session.tables.Populate();
}

bool RomImage::WriteImageTo(const char* target) {
  FileError error;
  if (SaveFileHead(target, data, kImageSize, lastSave, error)) return true;
  // Which file and why, beside the message that names neither.
  if (target == nullptr || target[0] == '\0')
    ReportFailure("Failed to save", "no file to write to; the image is still unsaved");
  else
    ReportFileFailure("Failed to save", target, error.text, "; the image is still unsaved");
  return false;
}

bool RomImage::Save() {
  ScriptAction action;
  HostCall("save");
  WriteBackTables();
  return WriteImageTo(path);
}

bool RomImage::SaveAs() {
  ScriptAction action;
  HostCall("save");
  WriteBackTables();
  char chosen[kDialogCapacity];
  std::snprintf(chosen, sizeof chosen, "%s", kInitialName);
  if (!TheDesktop().ChooseSaveFile(chosen, sizeof chosen)) return false;
  if (!WriteImageTo(chosen)) return false;
  CopyPath(path, chosen);
  return true;
}

void RomImage::Close() {
  ScriptAction action;
  HostCall("close");  // the image is still intact for the scripts here
  CloseFile(file);
  file = kNoFile;
  held = false;
  path[0] = '\0';
  std::memset(data, 0, sizeof data);
  // The tables keep their values, sources and sizes; they only repaint.
  InvalidateTables(true);
  if (closeHook) closeHook();
  History().Clear();
}

void SetCloseHook(CloseHook hook) { closeHook = hook; }

}  // namespace korvanel
