// The layout folder: the folder whose scripts ("autoexec.txt" and the "*.als"
// files) say where an image's maps lie. Image files are named apart from it,
// relative to the current directory as ever.
#pragma once

#include "rom/rom_image.h"

namespace korvanel {

// The settings key under which the last chosen layout folder is kept.
constexpr char kLayoutFolderSetting[] = "layoutFolder";

// Where the scripts of this run come from.
enum class LayoutSource {
  Named,       // named on the command line (--layout DIR)
  StartFolder, // the current directory, which holds scripts
  Remembered,  // the last layout folder chosen, from the settings store
  Chosen,      // chosen in the program (File > Open Layout Folder..., the example)
  None,        // no folder with scripts: no layout is loaded
};

// Decides the layout folder of the start (StartProgram calls it): `named` when
// it is not null (a folder without scripts then loads nothing, and the caller
// says so); else the current directory when it holds scripts; else the
// remembered folder when it still holds scripts; else none. A named folder
// with scripts is remembered for later starts. Shows nothing itself.
LayoutSource PickStartLayout(const char* named);

// The absolute folder whose scripts are loaded, or "" when no layout is loaded.
const char* LayoutFolder();
LayoutSource CurrentLayoutSource();
bool LayoutLoaded();

// Makes `folder` the layout folder, remembers it and reloads the scripts from
// it, opening the same image again (File > Reload Scripts). A folder without
// scripts is refused with a message and the layout stays as it was; nothing
// is written into it. Returns whether the folder was taken.
bool UseLayoutFolder(const char* folder);

// File > Open Layout Folder...: asks for a folder, starting in the present
// one, and uses it. The caller has passed the unsaved-changes guard.
void OpenLayoutFolder();

// The example layout that comes with the program and the folder of the
// user's own copy of it; the desktop program sets both at its start. Whether
// the example is there is looked at here, once.
void SetExampleLayout(const char* installed, const char* userCopy);
const char* ExampleUserCopy();
bool ExampleLayoutAvailable();

// File > Open Example Layout: copies the installed example into the user's
// folder (only the files that are not there yet, so that the user's edits
// stay), uses that folder as the layout and opens its image "demo.bin". The
// installed files are only read. False, with a message, when there is no
// example or the copy fails.
bool OpenExampleLayout();

// A line for the status bar: "Layout: FOLDER" or "No layout loaded".
void FormatLayoutStatus(char* out, int capacity);

}  // namespace korvanel
