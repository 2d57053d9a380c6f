// The png step of korvanel-cli: finding and loading the picture library, and
// handing it the table to paint.
#include "cli/cli_picture.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "cli/picture_library.h"
#include "table/table_paint.h"
#include "table/table_window.h"

namespace korvanel {

namespace {

// The folder of the running tool, with a trailing slash; empty when unknown.
std::string ToolFolder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  std::string folder(path, static_cast<size_t>(length));
  size_t slash = folder.rfind('/');
  return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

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
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library) break;
    const char* why = dlerror();
    tried += tried.empty() ? "" : "; ";
    tried += why ? why : path + ": cannot be loaded";
  }
  if (!library) {
    problem = "the picture library cannot be loaded (" + tried + ")";
    return;
  }
  auto start = reinterpret_cast<KorvanelPicturesStart>(dlsym(library, kPicturesStartName));
  auto stop = reinterpret_cast<KorvanelPicturesEnd>(dlsym(library, kPicturesEndName));
  auto write = reinterpret_cast<KorvanelPicturesWritePng>(dlsym(library, kPicturesWritePngName));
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
