// Pictures of tables for korvanel-cli's png step: the table painted as its window paints it, saved as PNG.
#pragma once

#include <string>

#include "cli/picture_library.h"
#include "table/hex_table.h"

namespace korvanel {

// The drawing side of the tool, alive while pictures may be drawn. Made only
// for a run that has a png step: it loads the picture library (which holds all
// of the tool's Qt) and starts it. The library is looked for as the file that
// KORVANEL_PICTURE_LIBRARY names, else beside the tool, else in the installed
// library folder; painting uses the "offscreen" platform unless
// QT_QPA_PLATFORM names another.
class PictureSupport {
 public:
  PictureSupport();
  ~PictureSupport();
  PictureSupport(const PictureSupport&) = delete;
  PictureSupport& operator=(const PictureSupport&) = delete;

 private:
  friend bool SaveTablePicture(HexTable&, const std::string&, int, int, std::string&);
  void* library = nullptr;
  KorvanelPicturesEnd end = nullptr;
  KorvanelPicturesWritePng writePng = nullptr;
  std::string problem;  // why there is no writePng
};

// Gives the table a client area of width x height as a resize of its window
// would, paints it in its current view mode over the window's background, and
// writes the picture to `file` as PNG, through the PictureSupport alive now.
// The file is replaced only once the whole picture is written; on failure it
// is left as it was and `reason` says why (also when the library could not be
// loaded).
bool SaveTablePicture(HexTable& table, const std::string& file, int width, int height,
                      std::string& reason);

}  // namespace korvanel
