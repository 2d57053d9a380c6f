// Pictures of tables for korvanel-cli's png step: the table painted as its window paints it, saved as PNG.
#pragma once

#include <memory>
#include <string>

#include "table/hex_table.h"

namespace korvanel {

// The drawing side of the tool, alive while pictures may be drawn: it holds
// the application object that fonts and painting need. Made only for a run
// that has a png step; it uses the "offscreen" platform unless
// QT_QPA_PLATFORM names another.
class PictureSupport {
 public:
  PictureSupport();
  ~PictureSupport();
  PictureSupport(const PictureSupport&) = delete;
  PictureSupport& operator=(const PictureSupport&) = delete;

 private:
  struct Application;
  std::unique_ptr<Application> application;
};

// Gives the table a client area of width x height as a resize of its window
// would, paints it in its current view mode over the window's background, and
// writes the picture to `file` as PNG. The file is replaced only once the whole
// picture is written; on failure it is left as it was and `reason` says why.
bool SaveTablePicture(HexTable& table, const std::string& file, int width, int height,
                      std::string& reason);

}  // namespace korvanel
