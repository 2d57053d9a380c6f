// One image being edited and everything that belongs to it: the image, its four
// tables, the import path, the label text. The program works on the current
// session; a second one (a comparison image, say) can exist beside it and be
// made current for a while.
#pragma once

#include <memory>

#include "rom/map_import.h"
#include "rom/rom_image.h"
#include "table/hex_table.h"

namespace korvanel {

class Session {
 public:
  // The label texts of the axes: the next label call of any table overwrites it.
  static constexpr int kLabelCapacity = 128;

  // A session with tables of its own, pointed at its image's area. A session
  // holds a whole 1 MB byte area: make it static or on the heap, never on the stack.
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Back to the state of program start without running any script: no file,
  // a zero image, cleared tables, no import path, no label.
  void Reset();

  RomImage image;

 private:
  friend Session& ProgramSession();
  // The program's own session, whose tables are the table layer's built-in set.
  explicit Session(TableSet& shared);
  std::unique_ptr<TableSet> ownTables;  // only in sessions other than the program's

 public:
  TableSet& tables;
  // The path the last "OpenFile" left; read by every "ImportTable".
  char importPath[kImportPathCapacity] = "";
  // Whether `importPath` names a file the user chose, rather than the "*.bin" a
  // cancelled dialog leaves: only a chosen file that cannot be read is a failure.
  bool importChosen = false;
  char labelText[kLabelCapacity] = {};
};

// The program's own session: the image that File > Open loads.
Session& ProgramSession();
// The current session. Until another is installed, the program's own serves.
Session& TheSession();
// Makes `session` current (not owned); nullptr goes back to the program's own.
void InstallSession(Session* session);

// Makes the program's own session current again and resets it: the one reset
// of everything that belongs to an image (program start, and every test).
void ResetSession();

// Makes a session current for as long as it lives, then the previous one again.
class SessionScope {
 public:
  explicit SessionScope(Session& session);
  ~SessionScope();
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

 private:
  Session* previous;
};

}  // namespace korvanel
