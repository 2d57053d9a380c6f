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

// The dialog comes first: a cancelled one leaves the image open as it was,
// with its history, and the scripts' "close" runs only for a file chosen.
bool RomImage::Open() {
  ScriptAction action;  // the open step and all the populating share one work budget
  char chosen[kDialogCapacity];
  std::snprintf(chosen, sizeof chosen, "%s", kInitialName);
  if (!TheDesktop().ChooseOpenFile(chosen, sizeof chosen)) return false;
  return OpenPath(chosen);
}

bool RomImage::OpenPath(const char* chosen) {
  ScriptAction action;
  if (held) Close();
  History().Clear();
  CopyPath(path, chosen);
  layoutStopped = false;
  layoutStop[0] = '\0';

  // From here the image counts as open, even when the file cannot be opened:
  // the next Open or Close runs Close as usual.
  FileError error;
  int32_t count = 0;
  const bool read = ReadImageFile(path, data, count, file, error);
  held = true;
  if (!read) {
    ReportFileFailure("Failed to open", path, error.text);
    return false;
  }

  {
    ScriptStopWatch watch;
    HostCall("open");
    PointTablesAtMaps(ProgramSession());
    if (watch.Stopped()) {
      layoutStopped = true;
      std::snprintf(layoutStop, sizeof layoutStop, "%s", watch.Function());
    }
  }

  InvalidateTables(true);
  TheDesktop().Invalidate(TheDesktop().MainWindow(), true);
  TheDesktop().GrowMainWindow();
  return true;
}

bool ReadImageFile(const char* path, uint8_t* bytes, int32_t& count, FileHandle& file,
                   FileError& error) {
  count = 0;
  file = kNoFile;
  if (!OpenRegularFile(path, file, error)) {
    file = kNoFile;
    return false;
  }
  return ReadFromStart(file, bytes, kImageSize, count, error);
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

bool RomImage::PrepareSave() {
  ScriptStopWatch watch;
  {
    // A save rides on the newest step: undoing that step puts back the bytes
    // written here for it.
    UndoStep riding("Save", UndoScope::Everything, UndoKind::Save);
    HostCall("save");
    WriteBackTables();
  }
  if (!watch.Stopped()) return true;
  char detail[160];
  const char* name = watch.Function();
  if (name[0] != '\0')
    std::snprintf(detail, sizeof detail,
                  "the script function %s did not finish; nothing was written", name);
  else
    std::snprintf(detail, sizeof detail, "a script did not finish; nothing was written");
  ReportFailure("Failed to save", detail);
  return false;
}

bool RomImage::Save() {
  ScriptAction action;
  if (!PrepareSave()) return false;
  return WriteImageTo(path);
}

bool RomImage::SaveAs() {
  ScriptAction action;
  if (!PrepareSave()) return false;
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

namespace {
// The area as it was, for a trial that wrote more bytes than its log notes;
// only one trial runs at a time.
uint8_t wholeArea[kAreaSize];
}  // namespace

void TrialLog::Note(const uint8_t* data, int64_t address, int64_t length) {
  if (whole) return;
  if (count + length > kNotedBytes) {
    // The area now, with the noted bytes put back, is the area as it was.
    std::memcpy(wholeArea, data, sizeof wholeArea);
    for (int32_t i = count - 1; i >= 0; --i) wholeArea[addresses[i]] = before[i];
    whole = true;
    return;
  }
  for (int64_t i = 0; i < length; ++i) {
    addresses[count] = static_cast<int32_t>(address + i);
    before[count] = data[address + i];
    ++count;
  }
}

void TrialLog::Restore(uint8_t* data) {
  if (whole) {
    std::memcpy(data, wholeArea, sizeof wholeArea);
  } else {
    for (int32_t i = count - 1; i >= 0; --i) data[addresses[i]] = before[i];
  }
  Start();
}

}  // namespace korvanel
