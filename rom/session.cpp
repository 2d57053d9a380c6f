// The program's own session, the installed one, and scoped changes of it.
#include "rom/session.h"

#include <cstring>

#include "platform/file_system.h"

namespace korvanel {

namespace {
Session* installed = nullptr;
}  // namespace

Session::Session() : ownTables(std::make_unique<TableSet>()), tables(*ownTables) {
  for (HexTable& table : tables.tables) table.AttachArea(image.Area());
}

Session::Session(TableSet& shared) : tables(shared) {
  for (HexTable& table : tables.tables) table.AttachArea(image.Area());
}

Session& ProgramSession() {
  static Session session(BuiltInTables());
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
  labelText[0] = '\0';
}

Session& TheSession() { return installed ? *installed : ProgramSession(); }

void InstallSession(Session* session) {
  installed = session;
  // The program's own session's tables are the table layer's built-in set.
  InstallTables(session ? &session->tables : nullptr);
}

void ResetSession() {
  InstallSession(nullptr);
  ProgramSession().Reset();
}

RomImage& Image() { return TheSession().image; }

SessionScope::SessionScope(Session& session) : previous(installed) { InstallSession(&session); }

SessionScope::~SessionScope() { InstallSession(previous); }

}  // namespace korvanel
