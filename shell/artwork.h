// The program's pictures, drawn at start-up: the window icons, the toolbar
// banner and the About box picture.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace korvanel {

// The program's mark at any size: a small coloured map with a curve across it.
QPixmap ProgramMark(int size);
// The class icon (32 x 32) and small icon (16 x 16) together.
QIcon ProgramIcon();
// The toolbar banner: 1000 x 44 pixels, black on white (one bit per pixel).
QImage BannerImage();
// The About box picture: 70 x 61 pixels in 256 colours.
QImage AboutPicture();

}  // namespace korvanel
