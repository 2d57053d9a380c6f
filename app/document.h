// What the desktop knows about the open image beyond its bytes: whether one is
// loaded for editing, whether it has unsaved changes, what the window title
// says, which commands make sense, and the question before changes are lost.
#pragma once

#include <cstdint>

#include "rom/rom_image.h"
#include "table/hex_table.h"

namespace korvanel {

// The state a save leaves: the image's bytes and every table's cells and size.
// The image is what a save writes; the cells are what the next save would encode.
struct SavedState {
  uint8_t image[kImageSize];
  float cells[kTableCount][kMaxTableSize][kMaxTableSize];
  int32_t columns[kTableCount], rows[kTableCount];
  int32_t source[kTableCount];
};

class Document {
 public:
  // True from an Open that loaded an image until the next Close or Open. An
  // Open whose dialog was cancelled, or whose file could not be read, leaves
  // nothing loaded (the image may still count as open for the scripts). A
  // close by any other way (a script's host function) ends it too.
  bool Loaded() const { return loaded && Image().IsOpen(); }

  // After an Open: loaded or not; when loaded the snapshot is taken and the
  // file's size is kept (-1 when it cannot be told).
  void Opened(bool success, int64_t fileSize);
  // After a write of the image that succeeded: the snapshot is taken again.
  void Saved();
  void Closed();

  // Unsaved changes: an image is loaded and a table cell, a table's size or
  // source, or an image byte differs from the snapshot. Editing back to the
  // saved values clears it; the comparison is by bits, so a NaN equals itself.
  bool HasUnsavedChanges() const;
  // How much differs from the snapshot: the cells of the four tables whose
  // value differs (over the cells both hold), and the image bytes.
  void CountUnsavedChanges(int32_t& cells, int32_t& bytes) const;

  int64_t FileSize() const { return fileSize; }

 private:
  void TakeSnapshot();

  bool loaded = false;
  int64_t fileSize = -1;
  SavedState snapshot{};
};

// The program's one document.
Document& TheDocument();

// Titles and texts of the desktop are built into buffers of this size.
constexpr int kTitleCapacity = 1100;
constexpr char kProgramTitle[] = "Korvanel";
// Shown on each map page while no image is loaded.
constexpr char kNoImageHint[] = "No image open \xE2\x80\x94 File > Open\xE2\x80\xA6, or drop a .bin file here";
// Shown instead while no scripts are loaded: nothing says where the maps lie.
constexpr char kNoLayoutHint[] =
    "No layout is loaded: no scripts say where the maps lie. Choose a folder of scripts with "
    "File > Open Layout Folder\xE2\x80\xA6, or try the example that comes with the program.";

// The last part of a path, after its last '/' (or '\\').
const char* FileNameOf(const char* path);

// "demo.bin — Korvanel", with "*" after the name while there are unsaved
// changes; "Korvanel" alone when nothing is loaded.
void FormatWindowTitle(char* out, int capacity);

// The size note of a loaded file that is not 32,768 bytes long ("100 bytes:
// the rest reads as 0"); empty otherwise.
void FormatSizeNote(int64_t size, char* out, int capacity);

// Whether the desktop offers a menu command now: Save, Save As, Close and the
// Import commands need a loaded image (the rule WhySaveIsRefused starts with);
// the rest are always there.
bool CommandEnabled(int command);

// The guard in front of everything that would lose unsaved changes (Open,
// Close, Exit, the close box, Import): true when the caller may go on. With
// unsaved changes the desktop is asked "Save changes to NAME?": Save saves
// and goes on only if the save succeeded, Discard goes on, Cancel stops.
bool MayDiscardChanges();

// Why Save and Save As are refused now ("no image is loaded", "the layout
// function getlofuel did not finish"), or nullptr when a save may be made. A
// refused save shows "Failed to save" with this reason and writes nothing.
// The desktop greys Save out by the same rule (CommandEnabled).
const char* WhySaveIsRefused();

// The image commands, the one place both the desktop and korvanel-cli call:
// each runs the unsaved-changes guard (where it has one), the comparison, the
// image's operation with the scripts' hooks and the history in one order, and
// the document follows. A file opened, or written by Save As, becomes the
// newest recent file.
//
// File > Open: the guard, then the dialog; a cancelled dialog keeps the image,
// its history and its comparison, and the scripts' "close" runs only once a
// new file was chosen.
bool OpenImage();
// Open with `path` chosen, no guard and no dialog (the command line, a reload
// of the scripts, a file named at start-up, after OpenNamedFile's guard).
bool OpenImagePath(const char* path);
// Opening a named file (the command line, a dropped file, a recent file): a
// path that names nothing, a folder or anything but a regular file is refused
// with a message that says so; otherwise, past the guard, the file is loaded
// as a chosen one is. True when an image was loaded.
bool OpenNamedFile(const char* path);
// File > Open Recent's item `index`: a file that is no longer there is taken
// off the list, with a message; otherwise as OpenNamedFile.
bool OpenRecentFile(int index);
// The names a drop opens: those ending in ".bin", in any letter case.
bool IsImageFileName(const char* path);
bool SaveImage();
bool SaveImageAs();
void CloseImage();

}  // namespace korvanel
