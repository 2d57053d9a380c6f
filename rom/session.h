// One image being edited and everything that belongs to it: the image, its four
// tables, the import path. Codecs and built-ins are handed the session they
// work in; the program has one edited session of its own, and a second one (a
// comparison image, say) exists beside it and is reached only through itself.
#pragma once

#include <memory>

#include "rom/map_import.h"
#include "rom/rom_image.h"
#include "table/hex_table.h"

namespace korvanel {

class Session {
 public:
  // A session with tables of its own, pointed at its image's area. A session
  // holds a whole 1 MB byte area: make it static or on the heap, never on the stack.
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Back to the state of program start without running any script: no file,
  // a zero image, cleared tables, no import path.
  void Reset();

  RomImage image;

 private:
  friend Session& ProgramSession();
  // The program's own session, whose tables are the table layer's program set.
  explicit Session(TableSet& shared);
  void Attach();
  std::unique_ptr<TableSet> ownTables;  // only in sessions other than the program's

 public:
  TableSet& tables;
  // The path the last "OpenFile" left; read by every "ImportTable".
  char importPath[kImportPathCapacity] = "";
  // Whether `importPath` names a file the user chose, rather than the "*.bin" a
  // cancelled dialog leaves: only a chosen file that cannot be read is a failure.
  bool importChosen = false;
};

// The program's own session: the image that File > Open loads and the user edits.
Session& ProgramSession();

// Resets the program's own session and makes it the one the engine hands its
// built-ins when no host call names another: the one reset of everything that
// belongs to an image (program start, and every test).
void ResetSession();

// A script's answer used as an address or a count, asked in `session`: the
// result truncated toward zero (0 when no script defines the name).
int32_t AskWhole(Session& session, const char* name);

// A built-in that works in a session, in the form the engine calls: handed no
// session (by an engine the program never gave one), it does nothing and gives 0.
template <double (*Body)(Session& session, const char* const* args)>
double InSession(Session* session, const char* const* args) {
  return session != nullptr ? Body(*session, args) : 0;
}

}  // namespace korvanel
