// The png step of korvanel-cli: finding and loading the picture library, and
// handing it the table to paint.
#include "cli/cli_picture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <climits>
#include <cstdlib>
#include <string>

#include "cli/picture_library.h"
#include "table/table_paint.h"
#include "table/table_window.h"

namespace korvanel {

namespace {

#ifdef _WIN32
// Windows names files in UTF-16; the tool keeps paths in UTF-8.
std::wstring Wide(const std::string& text) {
  const int count = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  if (count <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), count);
  wide.resize(static_cast<size_t>(count - 1));
  return wide;
}

std::string Utf8(const wchar_t* wide) {
  const int count = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (count <= 0) return std::string();
  std::string text(static_cast<size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), count, nullptr, nullptr);
  text.resize(static_cast<size_t>(count - 1));
  return text;
}

// The folder of the running tool, with a trailing separator; empty when unknown.
std::string ToolFolder() {
  static wchar_t path[32768];
  const DWORD length = GetModuleFileNameW(nullptr, path, 32768);
  if (length == 0 || length >= 32768) return "";
  std::string folder = Utf8(path);
  size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

// The library loaded, or nullptr with `why` saying why.
void* LoadLibraryAt(const std::string& path, std::string& why) {
  HMODULE module = LoadLibraryW(Wide(path).c_str());
  if (!module) why = path + ": cannot be loaded (error " + std::to_string(GetLastError()) + ")";
  return reinterpret_cast<void*>(module);
}

void* EntryPoint(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
#else
// The folder of the running tool, with a trailing slash; empty when unknown.
std::string ToolFolder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  std::string folder(path, static_cast<size_t>(length));
  size_t slash = folder.rfind('/');
  return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

void* LoadLibraryAt(const std::string& path, std::string& why) {
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    why = reason ? reason : path + ": cannot be loaded";
  }
  return library;
}

void* EntryPoint(void* library, const char* name) { return dlsym(library, name); }
#endif

// Where the library may lie, in the order tried: the file the environment
// names (alone), else beside the tool (a build tree), else the installed
// library folder relative to the tool's.
int Candidates(std::string out[2]) {
  if (const char* named = std::getenv("KORVANEL_PICTURE_LIBRARY"); named && *named) {
    out[0] = named;
    return 1;
  }
  std::string folder = ToolFolder();
  out[0] = folder + kPictureLibraryFile;
  out[1] = folder + KORVANEL_PICTURE_LIBRARY_FOLDER + "/" + kPictureLibraryFile;
  return 2;
}

void PaintTable(Canvas* canvas, void* context) { Paint(*static_cast<HexTable*>(context), *canvas); }

PictureSupport* current = nullptr;  // the one alive, if any

}  // namespace

PictureSupport::PictureSupport() {
  current = this;
  std::string candidates[2];
  int count = Candidates(candidates);
  std::string tried;
  for (int i = 0; i < count; ++i) {
    const std::string& path = candidates[i];
    std::string why;
    library = LoadLibraryAt(path, why);
    if (library) break;
    tried += tried.empty() ? "" : "; ";
    tried += why;
  }
  if (!library) {
    problem = "the picture library cannot be loaded (" + tried + ")";
    return;
  }
  auto start = reinterpret_cast<KorvanelPicturesStart>(EntryPoint(library, kPicturesStartName));
  auto stop = reinterpret_cast<KorvanelPicturesEnd>(EntryPoint(library, kPicturesEndName));
  auto write = reinterpret_cast<KorvanelPicturesWritePng>(EntryPoint(library, kPicturesWritePngName));
  if (!start || !stop || !write) {
    problem = "the picture library lacks its entry points";
    return;
  }
  if (!start()) {
    problem = "the picture library cannot start";
    return;
  }
  end = stop;
  writePng = write;
}

PictureSupport::~PictureSupport() {
  if (current == this) current = nullptr;
  if (end) end();
  // The library stays loaded: Qt leaves handlers of its own behind until exit.
}

bool SaveTablePicture(HexTable& table, const std::string& file, int width, int height,
                      std::string& reason) {
  if (!current || !current->writePng) {
    reason = current ? current->problem : "pictures were not started";
    return false;
  }
  OnSize(table, width, height);
  char why[512] = {};
  // The window's background is the header colour; the views draw over it.
  if (current->writePng(file.c_str(), width, height, kHeaderColour, PaintTable, &table, why,
                        sizeof why))
    return true;
  reason = why;
  return false;
}

}  // namespace korvanel
