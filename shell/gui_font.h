// The fonts of the desktop program: the common GUI font of tables and controls,
// and the dialog fonts whose base units place dialog controls.
#pragma once

#include <QFont>

namespace korvanel {

// Creates the common font once: face "Arial", 16 pixels from the top of its
// highest letter to the bottom of its lowest, characters 6 pixels wide on
// average, regular weight. Needs the application object.
void CreateGuiFont();
const QFont& GuiFont();

// The dialog font of the toolbar and the pages ("MS Sans Serif" 8) and of the
// About box ("System" 8); where the face is missing a sans face of the same
// proportions stands in.
QFont PageDialogFont();
QFont AboutDialogFont();

}  // namespace korvanel
