// "OpenFile" and "ImportTable": copying maps over from another image file.
#include "rom/map_import.h"

#include <cstdio>

#include "host/desktop.h"
#include "platform/file_system.h"
#include "script/number_text.h"
#include "rom/rom_image.h"
#include "rom/session.h"
#include "script/limits.h"
#include "script/script_engine.h"

namespace korvanel {

namespace {

// Nothing larger than the whole byte area is copied: a rectangle of more
// cells could only repeat itself over the same bytes, and its loop would run
// for as long as a script cares to ask.
constexpr int64_t kLargestRectangle = kAreaSize;

}  // namespace

void CopyRectangle(RomImage& image, const uint8_t* buffer, int32_t bufferSize, int32_t sourceOffset,
                   int32_t destination, int32_t width, int32_t height, int32_t stride) {
  if (width <= 0 || height <= 0) return;
  for (int64_t r = 0; r < height; ++r) {
    int64_t to = destination + r * stride;
    int64_t from = sourceOffset + r * width;
    for (int64_t i = 0; i < width; ++i) {
      int64_t at = from + i;
      image.WriteByte(to + i, (at >= 0 && at < bufferSize) ? buffer[at] : 0);
    }
  }
}

double NativeOpenFile(Session& session, const char* const*) {
  char* importPath = session.importPath;
  std::snprintf(importPath, kImportPathCapacity, "*.bin");
  // On a cancel the path keeps reading "*.bin", which names no file, so a
  // following "ImportTable" gives 0.
  session.importChosen = TheDesktop().ChooseOpenFile(importPath, kImportPathCapacity);
  return session.importChosen ? 1 : 0;
}

double NativeImportTable(Session& session, const char* const* args) {
  int32_t sourceOffset = TextToWhole(args[0]);
  int32_t destination = TextToWhole(args[1]);
  int32_t width = TextToWhole(args[2]);
  int32_t height = TextToWhole(args[3]);
  int32_t stride = TextToWhole(args[4]);
  if (width > 0 && height > 0 && int64_t{width} * height > kLargestRectangle) return 0;

  // Read fresh on every call; bytes beyond what the file holds read as 0.
  static uint8_t buffer[kImageSize];
  std::memset(buffer, 0, sizeof buffer);
  int32_t count = 0;
  FileHandle file = kNoFile;
  FileError error;
  const bool read = ReadImageFile(session.importPath, buffer, count, file, error);
  CloseFile(file);
  // The file's reading and the cells copied are work of the run.
  const int64_t cells = width > 0 && height > 0 ? int64_t{width} * height : 0;
  Engine().ChargeWork(kFileWorkCharge + count / kBytesPerWorkUnit + kCellWorkCharge * cells);
  if (!read) {
    if (session.importChosen) ReportFileFailure(nullptr, session.importPath, error.text);
    return 0;
  }
  CopyRectangle(session.image, buffer, kImageSize, sourceOffset, destination, width, height, stride);
  return 1;
}

}  // namespace korvanel
