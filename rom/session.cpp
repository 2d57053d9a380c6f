// The program's own session and the reset of a session.
#include "rom/session.h"

#include <cstring>

#include "platform/file_system.h"
#include "script/number_text.h"
#include "script/script_engine.h"

namespace korvanel {

Session::Session() : ownTables(std::make_unique<TableSet>()), tables(*ownTables) { Attach(); }

Session::Session(TableSet& shared) : tables(shared) { Attach(); }

// Each table reads its map from this session's area and hands this session to its codec.
void Session::Attach() {
  for (HexTable& table : tables.tables) {
    table.AttachArea(image.Area());
    table.session = this;
  }
}

Session& ProgramSession() {
  static Session session(TheTables());
  return session;
}

void Session::Reset() {
  CloseFile(image.file);
  image.file = kNoFile;
  image.held = false;
  image.path[0] = '\0';
  std::memset(image.data, 0, sizeof image.data);
  tables.Clear();
  importPath[0] = '\0';
  importChosen = false;
}

void ResetSession() {
  ProgramSession().Reset();
  Engine().SetSession(&ProgramSession());
}

RomImage& Image() { return ProgramSession().image; }

int32_t AskWhole(Session& session, const char* name) {
  return TruncateToInt32(HostCall(session, name));
}

}  // namespace korvanel
