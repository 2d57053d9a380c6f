// The entry points of korvanel-cli's picture library, the one part of the tool
// that uses Qt: plain C functions, so that the tool starts without Qt and
// loads the library only for a run with a png step.
#pragma once

#include <cstdint>

#include "table/canvas.h"

extern "C" {

// Draws the picture's content into `canvas`, which lives during the call only.
typedef void (*KorvanelPaintPicture)(korvanel::Canvas* canvas, void* context);

// Makes what fonts and painting need (Qt's application object, on the
// "offscreen" platform unless QT_QPA_PLATFORM names another). 1 when done.
typedef int (*KorvanelPicturesStart)(void);
// Ends what the start made.
typedef void (*KorvanelPicturesEnd)(void);
// Paints a width x height picture: `background` first, then `paint` through
// the QPainter canvas clipped to the picture. Writes it to `file` as PNG; the
// file is replaced only once the whole picture is written. 1 on success;
// otherwise 0, the file left as it was, and `reason` (of `capacity` bytes,
// terminated) says why.
typedef int (*KorvanelPicturesWritePng)(const char* file, int width, int height,
                                        uint32_t background, KorvanelPaintPicture paint,
                                        void* context, char* reason, int capacity);
}

namespace korvanel {

// The library's file, and its entry points by name.
#ifdef _WIN32
constexpr const char* kPictureLibraryFile = "libkorvanel-png.dll";
#else
constexpr const char* kPictureLibraryFile = "libkorvanel-png.so";
#endif
constexpr const char* kPicturesStartName = "korvanel_pictures_start";
constexpr const char* kPicturesEndName = "korvanel_pictures_end";
constexpr const char* kPicturesWritePngName = "korvanel_pictures_write_png";

}  // namespace korvanel
