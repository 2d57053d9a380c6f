// The layout folder: which folder's scripts are loaded, remembered between runs,
// and the example layout copied into a folder of the user's own.
#include "app/layout_folder.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/program.h"
#include "host/desktop.h"
#include "platform/file_system.h"
#include "script/script_engine.h"

namespace korvanel {
namespace {

// Keeps the current layout folder together with how it was picked, and switches from one folder to
// another. At the start PickStartLayout chooses among the named, current and remembered folders.
// Later changes, from the folder dialog or the example, go through UseLayoutFolder, which looks
// for scripts before it alters anything. Folders given by a caller are made absolute first, so
// that a remembered one means the same in a later run. OpenExampleLayout works from the two paths
// that SetExampleLayout stores, so that call must come before it.
constexpr int kFolderCapacity = ScriptEngine::kScriptFolderCapacity;
// The example's largest file: its image is 32 KB, its scripts a few KB each.
constexpr int32_t kExampleFileCapacity = 1 << 20;
constexpr char kExampleImage[] = "demo.bin";

char layoutFolder[kFolderCapacity];
LayoutSource layoutSource = LayoutSource::None;
char exampleInstalled[kFolderCapacity];
char exampleCopy[kFolderCapacity];
bool exampleFound = false;

// `out` must hold kFolderCapacity bytes and must not overlap `text`. snprintf returns the length
// it wanted to write, so a text of exactly kFolderCapacity characters is refused, its ending zero
// having no room. `out` is then emptied, so that a cut path, which could name another folder, is
// not used. Null counts as "".
bool Copy(char* out, const char* text) {
  const int written = std::snprintf(out, kFolderCapacity, "%s", text ? text : "");
  if (written >= 0 && written < kFolderCapacity) return true;
  out[0] = 0;
  return false;
}

// `folder` made absolute against the current directory; false when it does not fit.
bool Absolute(const char* folder, char* out) {
  if (IsAbsolutePath(folder)) return Copy(out, folder);
  char current[kFolderCapacity];
  if (!CurrentDirectory(current, sizeof current)) return false;
  // "." alone is the current directory itself.
  if (std::strcmp(folder, ".") == 0) return Copy(out, current);
  return PathInFolder(current, folder, out, kFolderCapacity);
}

// Folder and source change together here: when the folder does not fit, both fall back to "" and
// None, so LayoutLoaded() does not claim a folder that was not stored.
void Take(const char* folder, LayoutSource source) {
  if (!Copy(layoutFolder, folder)) source = LayoutSource::None;
  layoutSource = source;
}

void Remember(const char* folder) {
  TheDesktop().WriteSetting(kLayoutFolderSetting, folder);
}

void SayNoScripts(const char* folder, const char* what) {
  char message[kFolderCapacity + 160];
  std::snprintf(message, sizeof message,
                "No scripts in %s (no autoexec.txt and no .als file): %s", folder, what);
  ReportFailure(message, nullptr);
}

// Makes `folder` and each missing folder above it.
bool MakeFolders(const char* folder, FileError& error) {
  char path[kFolderCapacity];
  if (!Copy(path, folder)) {
    error.Set("the path is too long");
    return false;
  }
  // Cuts the path at each separator in turn: "/home/u/x" tries "/home", then "/home/u", and the
  // call after the loop makes the whole. Starting at the second character keeps a leading "/" from
  // giving an empty path, and needs `folder` not to be empty; OpenExampleLayout sees to that by
  // its availability check.
  for (char* at = path + 1; *at; ++at) {
    if (*at != '/' && *at != '\\') continue;
    if (at[-1] == ':') continue;  // a drive's root ("C:\") is there already
    const char kept = *at;
    *at = 0;
    if (KindOf(path) != FileKind::Directory && !MakeDirectory(path, error)) return false;
    *at = kept;
  }
  return MakeDirectory(path, error);
}

void CollectRegular(const DirectoryEntry& entry, void* context) {
  if (entry.kind == FileKind::Regular)
    static_cast<std::vector<std::string>*>(context)->emplace_back(entry.name);
}

// Copies every regular file of the installed example that the user's folder
// does not hold yet.
bool CopyExample(FileError& error, std::string& failedName) {
  if (!MakeFolders(exampleCopy, error)) {
    failedName = exampleCopy;
    return false;
  }
  std::vector<std::string> names;
  if (!ListDirectory(exampleInstalled, "", CollectRegular, &names, error)) {
    failedName = exampleInstalled;
    return false;
  }
  std::vector<uint8_t> bytes(kExampleFileCapacity);  // once, on the user's request
  // A failure stops the loop but leaves the files copied so far; the next try skips those and goes
  // on with the rest.
  for (const std::string& name : names) {
    char from[kFolderCapacity + 256], to[kFolderCapacity + 256];
    if (!PathInFolder(exampleInstalled, name.c_str(), from, sizeof from) ||
        !PathInFolder(exampleCopy, name.c_str(), to, sizeof to)) {
      error.Set("the path is too long");
      failedName = name;
      return false;
    }
    if (KindOf(to) != FileKind::Missing) continue;  // the user's own copy stays
    int32_t count = 0;
    bool more = false;
    SaveMethod used = SaveMethod::None;
    if (!ReadWholeFile(from, bytes.data(), kExampleFileCapacity, count, more, error)) {
      failedName = from;
      return false;
    }
    // Tested before the save, so that a file cut at the buffer's end is not written into the
    // user's folder.
    if (more) {
      error.Set("larger than an example file may be");
      failedName = from;
      return false;
    }
    if (!SaveWholeFile(to, bytes.data(), count, used, error)) {
      failedName = to;
      return false;
    }
  }
  return true;
}

}  // namespace

LayoutSource PickStartLayout(const char* named) {
  char folder[kFolderCapacity] = {};
  // A named folder decides alone: when it is too long or has no scripts, nothing is loaded and the
  // other places are not tried.
  if (named != nullptr) {
    if (!Absolute(named, folder)) {
      ReportNameTooLong(std::strlen(named), kFolderCapacity);
      Take("", LayoutSource::None);
      return layoutSource;
    }
    if (!FolderHasScripts(folder)) {
      Take("", LayoutSource::None);
      return layoutSource;
    }
    Remember(folder);
    Take(folder, LayoutSource::Named);
    return layoutSource;
  }
  // The start folder is taken for this run but not remembered, so starting inside a folder with
  // scripts leaves the stored choice as it was.
  if (FolderHasScripts("") && CurrentDirectory(folder, sizeof folder)) {
    Take(folder, LayoutSource::StartFolder);
    return layoutSource;
  }
  std::string remembered;
  // The stored folder may have gone or lost its scripts since it was written. It is then passed
  // over, but its setting stays.
  if (TheDesktop().ReadSetting(kLayoutFolderSetting, remembered) && !remembered.empty() &&
      IsAbsolutePath(remembered.c_str()) && FolderHasScripts(remembered.c_str())) {
    Take(remembered.c_str(), LayoutSource::Remembered);
    return layoutSource;
  }
  Take("", LayoutSource::None);
  return layoutSource;
}

const char* LayoutFolder() { return layoutFolder; }
LayoutSource CurrentLayoutSource() { return layoutSource; }
bool LayoutLoaded() { return layoutSource != LayoutSource::None; }

bool UseLayoutFolder(const char* folder) {
  char absolute[kFolderCapacity];
  if (folder == nullptr || folder[0] == 0) return false;
  if (!Absolute(folder, absolute)) {
    ReportNameTooLong(std::strlen(folder), kFolderCapacity);
    return false;
  }
  if (!FolderHasScripts(absolute)) {
    SayNoScripts(absolute, LayoutLoaded() ? "the layout stays as it was" : "no layout is loaded");
    return false;
  }
  // The new folder is in place before the reload, so LayoutFolder() already answers with it while
  // the scripts are read. The result says that the folder was taken, not how the reload went.
  Take(absolute, LayoutSource::Chosen);
  Remember(absolute);
  ReloadScripts();
  return true;
}

void OpenLayoutFolder() {
  char chosen[kFolderCapacity];
  // With no layout loaded the stored folder is "", so the dialog starts in the current directory
  // instead.
  if (!Copy(chosen, layoutFolder) || chosen[0] == 0) CurrentDirectory(chosen, sizeof chosen);
  if (TheDesktop().ChooseFolder(chosen, sizeof chosen)) UseLayoutFolder(chosen);
}

void SetExampleLayout(const char* installed, const char* userCopy) {
  // Both paths or neither: one that does not fit clears the other too, and the example then counts
  // as absent.
  if (!Copy(exampleInstalled, installed) || !Copy(exampleCopy, userCopy)) {
    exampleInstalled[0] = 0;
    exampleCopy[0] = 0;
  }
  // The installed files do not change while the program runs: looked at once.
  exampleFound = exampleInstalled[0] != 0 && exampleCopy[0] != 0 && FolderHasScripts(exampleInstalled);
}

const char* ExampleUserCopy() { return exampleCopy; }

bool ExampleLayoutAvailable() { return exampleFound; }

bool OpenExampleLayout() {
  if (!ExampleLayoutAvailable()) {
    ReportFailure("The example layout was not found: it is not installed with this program",
                  nullptr);
    return false;
  }
  FileError error;
  std::string failedName;
  if (!CopyExample(error, failedName)) {
    ReportFileFailure("The example layout could not be copied", failedName.c_str(), error.text);
    return false;
  }
  // The layout changes before the image is opened, so that the image is opened under the example's
  // scripts. If the image then fails to open, the result is false but the example's layout stays
  // in use.
  if (!UseLayoutFolder(exampleCopy)) return false;
  char image[kFolderCapacity + 16];
  if (!PathInFolder(exampleCopy, kExampleImage, image, sizeof image)) return false;
  return OpenNamedFile(image);
}

void FormatLayoutStatus(char* out, int capacity) {
  if (capacity <= 0) return;
  if (LayoutLoaded()) std::snprintf(out, static_cast<size_t>(capacity), "Layout: %s", layoutFolder);
  else std::snprintf(out, static_cast<size_t>(capacity), "No layout loaded");
}

}  // namespace korvanel
