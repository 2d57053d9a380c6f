// The document behind the desktop: loaded or not, the snapshot that decides
// unsaved changes, the title, the enabled commands and the unsaved-changes guard.
#include "app/document.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "app/layout_folder.h"
#include "host/desktop.h"
#include "app/main_menu.h"
#include "app/comparison.h"
#include "app/recent_files.h"
#include "platform/file_system.h"
#include "script/script_engine.h"

namespace korvanel {

namespace {

// The size of the file at `path`, or -1 when it cannot be told.
int64_t SizeOfFile(const char* path) {
  struct stat info;
  if (path == nullptr || path[0] == '\0' || ::stat(path, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

// 1048576 -> "1,048,576"; sizes are never negative here.
void GroupDigits(int64_t n, char* out, int capacity) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(n));
  int length = static_cast<int>(std::strlen(digits));
  int at = 0;
  for (int i = 0; i < length && at < capacity - 2; ++i) {
    if (i > 0 && (length - i) % 3 == 0) out[at++] = ',';
    out[at++] = digits[i];
  }
  out[at] = '\0';
}

}  // namespace

void Document::TakeSnapshot() {
  std::memcpy(snapshot.image, Image().data, kImageSize);
  for (int n = 0; n < kTableCount; ++n) {
    const HexTable& table = Table(static_cast<TableNumber>(n));
    std::memcpy(snapshot.cells[n], table.cellValues, sizeof snapshot.cells[n]);
    snapshot.columns[n] = table.columns;
    snapshot.rows[n] = table.rows;
    snapshot.source[n] = table.source;
  }
}

void Document::Opened(bool success, int64_t size) {
  loaded = success;
  fileSize = success ? size : -1;
  if (success) TakeSnapshot();
}

void Document::Saved() {
  if (Loaded()) TakeSnapshot();
}

void Document::Closed() {
  loaded = false;
  fileSize = -1;
}

bool Document::HasUnsavedChanges() const {
  if (!Loaded()) return false;
  if (std::memcmp(snapshot.image, Image().data, kImageSize) != 0) return true;
  for (int n = 0; n < kTableCount; ++n) {
    const HexTable& table = Table(static_cast<TableNumber>(n));
    if (table.columns != snapshot.columns[n] || table.rows != snapshot.rows[n] ||
        table.source != snapshot.source[n])
      return true;
    if (std::memcmp(snapshot.cells[n], table.cellValues, sizeof snapshot.cells[n]) != 0)
      return true;
  }
  return false;
}

void Document::CountUnsavedChanges(int32_t& cells, int32_t& bytes) const {
  cells = 0;
  bytes = 0;
  if (!Loaded()) return;
  for (int32_t at = 0; at < kImageSize; ++at) bytes += snapshot.image[at] != Image().data[at] ? 1 : 0;
  for (int n = 0; n < kTableCount; ++n) {
    const HexTable& table = Table(static_cast<TableNumber>(n));
    for (int32_t c = 0; c < table.columns; ++c)
      for (int32_t r = 0; r < table.rows; ++r)
        cells += std::memcmp(&snapshot.cells[n][c][r], &table.cellValues[c][r], sizeof(float)) != 0;
  }
}

Document& TheDocument() {
  static Document document;
  return document;
}

const char* FileNameOf(const char* path) {
  if (path == nullptr) return "";
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return name;
}

void FormatWindowTitle(char* out, int capacity) {
  if (capacity <= 0) return;
  const Document& document = TheDocument();
  if (!document.Loaded()) {
    std::snprintf(out, static_cast<size_t>(capacity), "%s", kProgramTitle);
    return;
  }
  std::snprintf(out, static_cast<size_t>(capacity), "%s%s \xE2\x80\x94 %s",
                FileNameOf(Image().Path()), document.HasUnsavedChanges() ? "*" : "",
                kProgramTitle);
}

void FormatSizeNote(int64_t size, char* out, int capacity) {
  if (capacity <= 0) return;
  out[0] = '\0';
  if (size < 0 || size == kImageSize) return;
  char count[32];
  GroupDigits(size, count, sizeof count);
  if (size < kImageSize) {
    std::snprintf(out, static_cast<size_t>(capacity), "%s byte%s: the rest reads as 0", count,
                  size == 1 ? "" : "s");
  } else {
    std::snprintf(out, static_cast<size_t>(capacity),
                  "%s bytes: only the first 32,768 are edited; the rest is kept on save", count);
  }
}

namespace {

// The functions the program asks where the maps and their axes lie.
bool IsLayoutFunction(const char* name) {
  static constexpr const char* kLayoutFunctions[] = {
      "getlofuel", "getlofuelx", "getlofuely", "gethifuel", "gethifuelx", "gethifuely",
      "getloign",  "gethiign",   "getlorpm",   "gethirpm",  "getmapscl",  "getmapsen"};
  for (const char* known : kLayoutFunctions)
    if (std::strcmp(known, name) == 0) return true;
  return false;
}

}  // namespace

const char* WhySaveIsRefused() {
  static char reason[160];
  if (!TheDocument().Loaded()) return "no image is loaded";
  if (!Image().LayoutStopped()) return nullptr;
  const char* name = Image().LayoutStop();
  if (name[0] == '\0')
    std::snprintf(reason, sizeof reason, "a script placing the maps did not finish");
  else
    std::snprintf(reason, sizeof reason, "the %s function %s did not finish",
                  IsLayoutFunction(name) ? "layout" : "script", name);
  return reason;
}

namespace {

// Says why a save cannot be made, as a failure; false when it can.
bool RefuseSave() {
  const char* why = WhySaveIsRefused();
  if (why == nullptr) return false;
  char detail[200];
  std::snprintf(detail, sizeof detail, "%s; nothing was written", why);
  ReportFailure("Failed to save", detail);
  return true;
}

}  // namespace

bool CommandEnabled(int command) {
  switch (command) {
    case kSaveCommand:
    case kSaveAsCommand:
    case kCloseCommand:
    case kImportOldCommand:
    case kImportNewCommand:
    case kImportP30Command:
    case kImportP28Command:
    case kImportP72Command:
      return TheDocument().Loaded();
    case kCompareWithCommand:
      return TheDocument().Loaded();
    case kStopComparingCommand:
    case kTakeFromComparisonCommand:
    case kCompareReportCommand:
      return TheComparison().Active();
    case kRecentMenu:
      return Recent().Count() > 0;
    case kOpenExampleLayoutCommand:
      return ExampleLayoutAvailable();
    default:
      return true;
  }
}

bool MayDiscardChanges() {
  if (!TheDocument().HasUnsavedChanges()) return true;
  char question[kTitleCapacity];
  std::snprintf(question, sizeof question, "Save changes to %s?", FileNameOf(Image().Path()));
  switch (TheDesktop().AskSaveChanges(question)) {
    case SaveQuestionAnswer::Save: return SaveImage();
    case SaveQuestionAnswer::Discard: return true;
    case SaveQuestionAnswer::Cancel: return false;
  }
  return false;
}

namespace {

// The document follows an Open of either kind; a loaded file is the newest recent one.
bool AfterOpen(bool loaded) {
  TheDocument().Opened(loaded, loaded ? SizeOfFile(Image().Path()) : -1);
  if (loaded) {
    Recent().Add(Image().Path());
    Recent().Store();
  }
  return loaded;
}

}  // namespace

// The one way an image is opened, for the desktop and the command line alike,
// in this order: the comparison is dropped, a previous image is closed (its
// "close", its controls, its history), the file is read and "open" and the
// layout functions run, and the document takes its snapshot.
bool OpenImagePath(const char* path) {
  ScriptAction action;
  TheComparison().Stop();
  if (Image().IsOpen()) CloseImage();
  return AfterOpen(Image().OpenPath(path));
}

// The guard first, then the dialog: a cancelled dialog changes nothing.
bool OpenImage() {
  if (!MayDiscardChanges()) return false;
  char chosen[kDialogCapacity];
  std::snprintf(chosen, sizeof chosen, "*.bin");
  if (!TheDesktop().ChooseOpenFile(chosen, sizeof chosen)) return false;
  return OpenImagePath(chosen);
}

bool OpenNamedFile(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  const char* refusal = nullptr;
  switch (KindOf(path)) {
    case FileKind::Regular: break;
    case FileKind::Missing: refusal = "there is no such file"; break;
    case FileKind::Directory: refusal = "it is a folder, not an image file"; break;
    case FileKind::Other: refusal = "it is not a regular file"; break;
  }
  if (refusal) {
    char text[kPathCapacity + 64];
    std::snprintf(text, sizeof text, "Cannot open %s: %s.", path, refusal);
    TheDesktop().ShowMessage(text, "");
    return false;
  }
  if (!MayDiscardChanges()) return false;
  return OpenImagePath(path);
}

bool OpenRecentFile(int index) {
  const char* listed = Recent().At(index);
  if (listed == nullptr) return false;
  char path[kPathCapacity];
  std::snprintf(path, sizeof path, "%s", listed);
  if (KindOf(path) == FileKind::Missing) {
    Recent().Remove(path);
    Recent().Store();
    char text[kPathCapacity + 96];
    std::snprintf(text, sizeof text, "%s is no longer there; it is taken off the recent files.",
                  path);
    TheDesktop().ShowMessage(text, "");
    return false;
  }
  return OpenNamedFile(path);
}

bool IsImageFileName(const char* path) {
  if (path == nullptr) return false;
  const size_t length = std::strlen(path);
  if (length < 4) return false;
  const char* end = path + length - 4;
  return end[0] == '.' && (end[1] | 0x20) == 'b' && (end[2] | 0x20) == 'i' &&
         (end[3] | 0x20) == 'n';
}

bool SaveImage() {
  ScriptAction action;
  if (RefuseSave()) return false;
  bool written = Image().Save();
  if (written) TheDocument().Saved();
  return written;
}

bool SaveImageAs() {
  ScriptAction action;
  if (RefuseSave()) return false;
  bool written = Image().SaveAs();
  if (written) {
    TheDocument().Saved();
    Recent().Add(Image().Path());
    Recent().Store();
  }
  return written;
}

void CloseImage() {
  Image().Close();
  TheDocument().Closed();
}

}  // namespace korvanel
