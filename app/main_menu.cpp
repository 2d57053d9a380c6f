// The main menu's commands: image commands, Import by script, About and Exit.
#include "app/main_menu.h"

#include <cstdio>

#include "app/document.h"
#include "app/program.h"
#include "rom/rom_image.h"
#include "rom/undo_history.h"
#include "script/script_engine.h"

namespace korvanel {

namespace {

// The menu text of a command without its "&"; "" for an id the menu lacks.
void ItemText(int id, char* text, int capacity) {
  int n = 0;
  for (const MenuEntry& entry : kMainMenu) {
    if (entry.kind != MenuEntryKind::Item || entry.command != id) continue;
    for (const char* c = entry.text; *c && n < capacity - 1; ++c)
      if (*c != '&') text[n++] = *c;
    break;
  }
  text[n] = '\0';
}

// An Import command: once unsaved changes are dealt with, the script
// function, as one undo step named by the item.
void ImportByScript(const char* function, int id) {
  if (!MayDiscardChanges()) return;
  char name[kUndoNameCapacity];
  ItemText(id, name, sizeof name);
  UndoStep step(name);
  HostCall(function);
}

}  // namespace

CommandOutcome RunCommand(int id) {
  ScriptAction action;  // the command, with all the script calls it makes, shares one budget
  switch (id) {
    case kAboutCommand:
      return CommandOutcome::ShowAbout;
    case kExitCommand:
      if (!MayDiscardChanges()) break;
      // The image's close step runs while the main window still exists.
      CloseImage();
      return CommandOutcome::DestroyWindow;
    case kOpenCommand:
      if (MayDiscardChanges()) OpenImage();
      break;
    case kSaveCommand:
      SaveImage();
      break;
    case kSaveAsCommand:
      SaveImageAs();
      break;
    case kCloseCommand:
      if (MayDiscardChanges()) CloseImage();
      break;
    case kImportNewCommand:
      ImportByScript("ImportNew", id);
      break;
    case kImportP30Command:
      ImportByScript("ImportP30", id);
      break;
    case kImportP28Command:
      ImportByScript("ImportP28", id);
      break;
    case kImportP72Command:
      ImportByScript("ImportP72", id);
      break;
    case kImportOldCommand:
      ImportByScript("ImportOld", id);
      break;
    case kUndoCommand:
      History().Undo();
      break;
    case kRedoCommand:
      History().Redo();
      break;
    case kReloadScriptsCommand:
      if (MayDiscardChanges()) ReloadScripts();
      break;
    case kScriptProblemsCommand:
      return CommandOutcome::ShowScriptProblems;
    case kScriptConsoleCommand:
      return CommandOutcome::ShowScriptConsole;
    default:
      break;  // every other id is ignored
  }
  return CommandOutcome::Done;
}

}  // namespace korvanel

namespace korvanel {

bool MenuItemState(int id, char* text, int capacity) {
  if (capacity <= 0) return false;
  UndoHistory& history = History();
  switch (id) {
    case kUndoCommand:
      std::snprintf(text, static_cast<size_t>(capacity), "&Undo%s%s",
                    history.CanUndo() ? " " : "", history.UndoName());
      return history.CanUndo();
    case kRedoCommand:
      std::snprintf(text, static_cast<size_t>(capacity), "&Redo%s%s",
                    history.CanRedo() ? " " : "", history.RedoName());
      return history.CanRedo();
    default:
      break;
  }
  text[0] = '\0';
  for (const MenuEntry& entry : kMainMenu)
    if (entry.kind == MenuEntryKind::Item && entry.command == id)
      std::snprintf(text, static_cast<size_t>(capacity), "%s", entry.text);
  return CommandEnabled(id);
}

}  // namespace korvanel
