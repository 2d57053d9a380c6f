// Import of maps from another image: "OpenFile" lets the user choose the
// image, "ImportTable" copies a rectangle of its bytes into the open image.
#pragma once

#include <cstdint>

namespace korvanel {

class RomImage;
class Session;

// The longest path "OpenFile" keeps for "ImportTable" (its session's).
constexpr int kImportPathCapacity = 512;

// Copies rows of `width` packed bytes from `buffer` (from `sourceOffset`) into
// `image` at `destination`, rows `stride` bytes apart. Source bytes outside
// the buffer read as 0; destination bytes outside the area are skipped.
void CopyRectangle(RomImage& image, const uint8_t* buffer, int32_t bufferSize, int32_t sourceOffset,
                   int32_t destination, int32_t width, int32_t height, int32_t stride);

// "OpenFile"(): 0 when the user cancels, 1 otherwise.
double NativeOpenFile(Session& session, const char* const* args);
// "ImportTable"(source offset, destination, width, height, stride): 1 when
// copied, 0 when the file cannot be read or the rectangle is refused.
double NativeImportTable(Session& session, const char* const* args);

}  // namespace korvanel
