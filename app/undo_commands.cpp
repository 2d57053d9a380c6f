// Undo and Redo with the map they change brought forward, and the pages' refresh.
#include "app/undo_commands.h"

#include <cstdio>

#include "app/main_window_setup.h"
#include "app/page_table.h"
#include "host/desktop.h"
#include "rom/undo_history.h"
#include "script/script_engine.h"
#include "table/hex_table.h"

namespace korvanel {

namespace {

// The main tab of table number n is tab n: Fuel Lo, Fuel Hi, Ign Lo, Ign Hi.
void ShowMapOf(unsigned tables) {
  if (tables == 0) return;
  const void* current = Pages().CurrentPageData();
  for (int number = 0; number < kTableCount; ++number)
    if ((tables & (1u << number)) && current == TableByNumber(number)) return;
  for (int number = 0; number < kTableCount; ++number) {
    if (!(tables & (1u << number))) continue;
    if (!TheDesktop().SelectTab(Shell().mainTabBar, number)) Pages().OnMainTabChanged(number);
    return;
  }
}

bool Step(bool redo) {
  UndoHistory& history = History();
  char note[kUndoShownNameCapacity + 8];
  std::snprintf(note, sizeof note, "%s %s", redo ? "Redo" : "Undo",
                redo ? history.RedoName() : history.UndoName());
  if (!(redo ? history.Redo() : history.Undo())) return false;
  ShowMapOf(history.LastTablesChanged());
  TheDesktop().ShowStatusNote(note);
  RefreshPages();
  return true;
}

}  // namespace

bool UndoCommand() { return Step(false); }
bool RedoCommand() { return Step(true); }

void RefreshPages() {
  // The built-in "refresh" of the same name repaints; it runs too, first.
  if (!Engine().DefinesScriptFunction("refresh")) return;
  ScriptAction action;
  HostCall("refresh");
}

}  // namespace korvanel
