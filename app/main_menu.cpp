// The main menu's commands: image commands, Import by script, About and Exit.
#include "app/main_menu.h"

#include <cstdio>

#include "app/cell_editing.h"
#include "app/comparison.h"
#include "app/document.h"
#include "app/layout_folder.h"
#include "app/page_table.h"
#include "app/recent_files.h"
#include "app/undo_commands.h"
#include "host/desktop.h"
#include "app/program.h"
#include "host/desktop.h"
#include "rom/rom_image.h"
#include "rom/undo_history.h"
#include "script/script_engine.h"

namespace korvanel {

namespace {

// The menu text of a command without its "&"; "" for an id the menu lacks.
void ItemText(int id, char* text, int capacity) {
  // n counts the characters written, not those read, so a dropped "&" takes no room. Copying stops
  // at capacity - 1, which keeps a byte for the terminator; a longer text is cut there.
  int n = 0;
  for (const MenuEntry& entry : kMainMenu) {
    // Separators have a null text, and the kind test keeps them from reaching the copy loop.
    if (entry.kind != MenuEntryKind::Item || entry.command != id) continue;
    for (const char* c = entry.text; *c && n < capacity - 1; ++c)
      if (*c != '&') text[n++] = *c;
    break;
  }
  // Reached with n still 0 when no item matched, which is what makes the result "".
  text[n] = '\0';
}

// An Import command: once unsaved changes are dealt with, the script
// function, as one undo step named by the item.
void ImportByScript(const char* function, int id) {
  // The guard runs before the step is opened, so a cancelled import calls no script and opens no
  // undo step.
  if (!MayDiscardChanges()) return;
  // The step's name is the menu text, so kImportP30Command gives "Import P30".
  char name[kUndoNameCapacity];
  ItemText(id, name, sizeof name);
  {
    // The inner block ends the step's lifetime before RefreshPages runs; script calls moved below
    // the brace would fall outside this step.
    UndoStep step(name);
    HostCall(function);
  }
  RefreshPages();
}

// The table of the current page; nullptr on the other pages.
HexTable* CurrentTable() { return static_cast<HexTable*>(Pages().CurrentPageData()); }

// Accepts nullptr, so callers can pass CurrentTable() straight in; a page without a table then
// counts as having no selection. The scan stops at the first selected cell and visits the whole
// table only when nothing is selected.
bool HasSelection(const HexTable* table) {
  if (!table) return false;
  for (int32_t c = 0; c < table->columns; ++c)
    for (int32_t r = 0; r < table->rows; ++r)
      if (table->IsSelected(c, r)) return true;
  return false;
}

// File > Import Map... and Export Map...: the file dialog for spreadsheets.
void TransferMap(HexTable* table, bool save) {
  // RunCommand passes CurrentTable() unchecked, so this test is what makes both commands do
  // nothing on a page without a table.
  if (!table) return;
  char path[kDialogCapacity];
  // The buffer goes in as the proposed name and comes back as the chosen one: "map.csv" is offered
  // when exporting, nothing when importing.
  std::snprintf(path, sizeof path, "%s", save ? "map.csv" : "");
  FileDialogText text;
  text.title = save ? "Export Map" : "Import Map";
  text.filters = kSpreadsheetFilters;
  if (!TheDesktop().ChooseFile(save, text, path, sizeof path)) return;
  if (save) ExportMap(*table, path);
  else ImportMap(*table, path);
}

// The number of the map on the current page, or -1 on a page without one.
int CurrentTableNumber() {
  // Maps are recognised by address, not content. A null current page matches no table, because
  // Table() returns a reference, and so ends in -1 as well.
  const HexTable* current = CurrentTable();
  for (int number = 0; number < kTableCount; ++number)
    if (current == &Table(static_cast<TableNumber>(number))) return number;
  return -1;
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
      OpenImage();  // its guard comes before the dialog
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
      // The import cases need no guard of their own, because ImportByScript asks before it calls
      // the function. The id is passed along only to name the undo step.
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
      UndoCommand();
      break;
    case kRedoCommand:
      RedoCommand();
      break;
    case kCopyCommand:
    case kCopyWithAxesCommand:
      // Both copy commands share this case, and the id alone decides whether the axes go along.
      if (HexTable* table = CurrentTable()) CopySelection(*table, id == kCopyWithAxesCommand);
      break;
    case kPasteCommand:
      if (HexTable* table = CurrentTable()) PasteClipboard(*table);
      break;
    case kImportMapCommand:
    case kExportMapCommand:
      TransferMap(CurrentTable(), id == kExportMapCommand);
      break;
    case kSetValueCommand:
      // The value editor is requested only when there is a cell to fill; otherwise the command
      // ends as Done and the window opens nothing.
      if (HasSelection(CurrentTable())) return CommandOutcome::EditValue;
      break;
    case kSelectAllCommand:
      if (HexTable* table = CurrentTable()) SelectAll(*table);
      break;
    case kReloadScriptsCommand:
      if (MayDiscardChanges()) ReloadScripts();
      break;
    case kOpenLayoutFolderCommand:
      if (MayDiscardChanges()) OpenLayoutFolder();
      break;
    case kOpenExampleLayoutCommand:
      if (MayDiscardChanges()) OpenExampleLayout();
      break;
    case kScriptProblemsCommand:
      return CommandOutcome::ShowScriptProblems;
    case kScriptConsoleCommand:
      return CommandOutcome::ShowScriptConsole;
    case kLayoutReportCommand:
      return CommandOutcome::ShowLayoutReport;
    case kCompareWithCommand: {
      char chosen[kDialogCapacity];
      // The dialog starts with this pattern in the buffer and replaces it with the chosen path, so
      // the buffer may be loaded only after ChooseFile returns true.
      std::snprintf(chosen, sizeof chosen, "*.bin");
      FileDialogText text;
      text.title = "Compare With";
      text.filters = kImageFilters;
      if (TheDesktop().ChooseFile(false, text, chosen, sizeof chosen)) TheComparison().Load(chosen);
      break;
    }
    case kStopComparingCommand:
      TheComparison().Stop();
      break;
    case kTakeFromComparisonCommand:
      // The comparison is addressed by table number, not by pointer, and -1 must be stopped before
      // the cast to TableNumber.
      if (const int number = CurrentTableNumber(); number >= 0)
        TakeFromComparison(static_cast<TableNumber>(number));
      break;
    case kShowDifferencesCommand:
      TheComparison().SetShowDifferences(!TheComparison().ShowsDifferences());
      break;
    case kCompareReportCommand:
      if (TheComparison().Active()) return CommandOutcome::ShowCompareReport;
      break;
    default:
      // The recent files' ids form a half-open range counted from kRecentFileCommand: 32791 opens
      // index 0, 32793 index 2.
      if (id >= kRecentFileCommand && id < kRecentFileCommand + RecentFiles::kCapacity)
        OpenRecentFile(id - kRecentFileCommand);
      break;  // every other id is ignored
  }
  return CommandOutcome::Done;
}

}  // namespace korvanel

namespace korvanel {

// Items with a changing text are answered completely inside the switch or the recent-file block
// and return there, without asking CommandEnabled. The others only settle `enabled` in the switch
// and take their text from kMainMenu at the end.
bool MenuItemState(int id, char* text, int capacity) {
  // Must precede every write: there is no room even for a terminator, and a negative capacity cast
  // to size_t would become a huge limit.
  if (capacity <= 0) return false;
  UndoHistory& history = History();
  bool enabled = true;
  switch (id) {
    case kUndoCommand:
      // The separating space is added only when there is a step to undo. After a P30 import the
      // item reads "&Undo Import P30".
      std::snprintf(text, static_cast<size_t>(capacity), "&Undo%s%s",
                    history.CanUndo() ? " " : "", history.UndoName());
      return history.CanUndo();
    case kRedoCommand:
      std::snprintf(text, static_cast<size_t>(capacity), "&Redo%s%s",
                    history.CanRedo() ? " " : "", history.RedoName());
      return history.CanRedo();
    case kShowDifferencesCommand:
      // The text names what choosing the item will do, so it is the opposite of the current
      // display.
      std::snprintf(text, static_cast<size_t>(capacity), "%s",
                    TheComparison().ShowsDifferences() ? "Show Values" : "Show Differences");
      return TheComparison().Active();
    case kCopyCommand:
    case kCopyWithAxesCommand:
    case kSetValueCommand:
      // These commands work on selected cells, so a table alone is not enough; the group below
      // needs only a table.
      enabled = HasSelection(CurrentTable());
      break;
    case kSelectAllCommand:
    case kPasteCommand:
    case kImportMapCommand:
    case kExportMapCommand:
      enabled = CurrentTable() != nullptr;
      break;
    case kRecentMenu:
      std::snprintf(text, static_cast<size_t>(capacity), "Open &Recent");
      return Recent().Count() > 0;
    default:
      break;
  }
  // Id 32791 shows as "&1 " and the path, which makes the digit the mnemonic. An unused slot gets
  // the number without a path and is disabled.
  if (id >= kRecentFileCommand && id < kRecentFileCommand + RecentFiles::kCapacity) {
    const char* path = Recent().At(id - kRecentFileCommand);
    std::snprintf(text, static_cast<size_t>(capacity), "&%d %s", id - kRecentFileCommand + 1,
                  path ? path : "");
    return path != nullptr;
  }
  // Stays in place for an id that no Item row has, so the caller never reads an unset buffer.
  text[0] = '\0';
  for (const MenuEntry& entry : kMainMenu)
    if (entry.kind == MenuEntryKind::Item && entry.command == id)
      std::snprintf(text, static_cast<size_t>(capacity), "%s", entry.text);
  // Both conditions must hold; CommandEnabled is asked only if the selection or table test above
  // has passed.
  return enabled && CommandEnabled(id);
}

}  // namespace korvanel
