// Where the example layout that comes with the program lies, and where the
// user's own copy of it goes.
#pragma once

#include <QString>

namespace korvanel {

// The example's folder for a program in `programFolder`: an installed copy
// keeps it in ../share/korvanel/examples/demo beside its bin/ folder (on
// Linux and on Windows alike); a program run from its build tree uses the
// sources' examples/demo. Empty when neither holds it.
QString InstalledExampleFolder(const QString& programFolder);

// The user's copy, "korvanel-demo" in the home folder: files saved there never
// touch the installed ones.
QString UserExampleFolder();

}  // namespace korvanel
