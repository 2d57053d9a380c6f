// The main menu as a table (popups, items, separators, command ids) and what
// each command does.
#pragma once

namespace korvanel {

enum MenuCommand : int {
  kAboutCommand = 104,
  kExitCommand = 105,
  kOpenCommand = 32772,
  kSaveCommand = 32778,
  kSaveAsCommand = 32779,
  kCloseCommand = 32780,
  kImportNewCommand = 32781,
  kImportP30Command = 32783,
  kImportP28Command = 32784,
  kImportP72Command = 32785,
  kImportOldCommand = 32786,
  // Editing: undo, the clipboard, typed values, CSV files.
  kUndoCommand = 32900,
  kRedoCommand = 32901,
  kCopyCommand = 32902,
  kCopyWithAxesCommand = 32903,
  kPasteCommand = 32904,
  kSetValueCommand = 32905,
  kSelectAllCommand = 32906,
  kImportMapCommand = 32907,
  kExportMapCommand = 32908,
  // For layout authors: the scripts run afresh, their problems, the console.
  kReloadScriptsCommand = 32960,
  kScriptProblemsCommand = 32961,
  kScriptConsoleCommand = 32962,
  kLayoutReportCommand = 32963,
  // The layout folder: which folder's scripts are loaded.
  kOpenLayoutFolderCommand = 32965,
  kOpenExampleLayoutCommand = 32966,
  // Comparing with a second image.
  kCompareWithCommand = 32970,
  kStopComparingCommand = 32971,
  kTakeFromComparisonCommand = 32972,
  kShowDifferencesCommand = 32973,
  kCompareReportCommand = 32974,
  // Datalogs.
  kOpenLogCommand = 32980,
  kCorrectFuelCommand = 32981,
  // File > Open Recent: the submenu, and its items, newest file first.
  kRecentMenu = 32790,
  kRecentFileCommand = 32791,  // to 32798
};

// The filters of the dialogs that choose a map's spreadsheet file, and an image.
constexpr const char* kSpreadsheetFilters = "Spreadsheets (*.csv *.tsv *.txt *.xlsx);;All files (*)";
constexpr const char* kImageFilters = "Rom Files *.bin (*.bin);;All files (*)";

enum class MenuEntryKind { Popup, Item, Separator };

// One row of the menu: a popup starts a new menu of the bar, items and
// separators belong to the last popup. "&" marks the keyboard mnemonic.
struct MenuEntry {
  MenuEntryKind kind;
  const char* text;
  int command;
};

constexpr MenuEntry kMainMenu[] = {
    {MenuEntryKind::Popup, "&File", 0},
    {MenuEntryKind::Item, "&Save", kSaveCommand},
    {MenuEntryKind::Item, "Save As", kSaveAsCommand},
    {MenuEntryKind::Separator, nullptr, 0},
    {MenuEntryKind::Item, "&Open", kOpenCommand},
    // A submenu that the desktop fills with the recent files' items.
    {MenuEntryKind::Item, "Open &Recent", kRecentMenu},
    {MenuEntryKind::Item, "&Close", kCloseCommand},
    {MenuEntryKind::Separator, nullptr, 0},
    // One map as a spreadsheet file (CSV or .xlsx).
    {MenuEntryKind::Item, "&Import Map...", kImportMapCommand},
    {MenuEntryKind::Item, "&Export Map...", kExportMapCommand},
    {MenuEntryKind::Separator, nullptr, 0},
    {MenuEntryKind::Item, "Compare With...", kCompareWithCommand},
    {MenuEntryKind::Item, "Stop Comparing", kStopComparingCommand},
    {MenuEntryKind::Separator, nullptr, 0},
    {MenuEntryKind::Item, "Open &Log...", kOpenLogCommand},
    {MenuEntryKind::Separator, nullptr, 0},
    {MenuEntryKind::Item, "Open &Layout Folder...", kOpenLayoutFolderCommand},
    {MenuEntryKind::Item, "Open Exa&mple Layout", kOpenExampleLayoutCommand},
    {MenuEntryKind::Item, "Reload Scripts", kReloadScriptsCommand},
    {MenuEntryKind::Separator, nullptr, 0},
    {MenuEntryKind::Item, "E&xit", kExitCommand},
    // The Edit menu: undo, the clipboard, typed values, selection.
    {MenuEntryKind::Popup, "&Edit", 0},
    {MenuEntryKind::Item, "&Undo", kUndoCommand},
    {MenuEntryKind::Item, "&Redo", kRedoCommand},
    {MenuEntryKind::Separator, nullptr, 0},
    {MenuEntryKind::Item, "&Copy", kCopyCommand},
    {MenuEntryKind::Item, "Copy with &Axes", kCopyWithAxesCommand},
    {MenuEntryKind::Item, "&Paste", kPasteCommand},
    {MenuEntryKind::Separator, nullptr, 0},
    {MenuEntryKind::Item, "Set &Value...", kSetValueCommand},
    {MenuEntryKind::Item, "Select &All", kSelectAllCommand},
    {MenuEntryKind::Separator, nullptr, 0},
    {MenuEntryKind::Item, "Take From Comparison", kTakeFromComparisonCommand},
    {MenuEntryKind::Popup, "Import", 0},
    {MenuEntryKind::Item, "Import < 1.6", kImportOldCommand},
    {MenuEntryKind::Item, "Import > 1.6", kImportNewCommand},
    {MenuEntryKind::Item, "Import P30", kImportP30Command},
    {MenuEntryKind::Item, "Import P28", kImportP28Command},
    {MenuEntryKind::Item, "Import P75/72", kImportP72Command},
    {MenuEntryKind::Popup, "&Tools", 0},
    {MenuEntryKind::Item, "Script &Problems", kScriptProblemsCommand},
    {MenuEntryKind::Item, "Script &Console", kScriptConsoleCommand},
    {MenuEntryKind::Item, "&Layout Report", kLayoutReportCommand},
    {MenuEntryKind::Separator, nullptr, 0},
    {MenuEntryKind::Item, "Show Differences", kShowDifferencesCommand},
    {MenuEntryKind::Item, "Compare Report", kCompareReportCommand},
    {MenuEntryKind::Separator, nullptr, 0},
    {MenuEntryKind::Item, "Correct &Fuel From Log...", kCorrectFuelCommand},
    {MenuEntryKind::Popup, "&Help", 0},
    {MenuEntryKind::Item, "&About ...", kAboutCommand},
};

// Keyboard shortcuts shown beside menu items, in the desktop's portable text
// form; a command may have a second one.
struct MenuShortcut {
  int command;
  const char* keys;
};

constexpr MenuShortcut kMenuShortcuts[] = {
    {kOpenCommand, "Ctrl+O"},
    {kSaveCommand, "Ctrl+S"},
    {kSaveAsCommand, "Ctrl+Shift+S"},
    {kCloseCommand, "Ctrl+W"},
    {kExitCommand, "Ctrl+Q"},
    {kUndoCommand, "Ctrl+Z"},
    {kRedoCommand, "Ctrl+Y"},
    {kRedoCommand, "Ctrl+Shift+Z"},
    {kCopyCommand, "Ctrl+C"},
    {kCopyWithAxesCommand, "Ctrl+Shift+C"},
    {kPasteCommand, "Ctrl+V"},
    {kSelectAllCommand, "Ctrl+A"},
    {kReloadScriptsCommand, "F5"},
};

// What the window has to do after a command has run in the core.
enum class CommandOutcome {
  Done,           // the command ran (or was ignored)
  ShowAbout,      // the window shows the About box
  DestroyWindow,  // "E&xit": the image is closed; the window goes and the loop ends
  EditValue,      // "Set Value...": the window opens the value editor over the current table
  ShowScriptProblems,  // the window shows its panel of script problems
  ShowScriptConsole,   // the window shows its script console
  ShowCompareReport,   // the window shows the bytes outside the maps that differ
  OpenLog,             // the window asks for a log file and reads it with a progress bar
  CorrectFuel,         // the window shows the fuel correction's settings and preview
  ShowLayoutReport,    // the window shows where the scripts place the maps, and its warnings
};

// How a menu item shows now: its text ("&Undo Multiply" once a Multiply can
// be undone) into `text`, and whether it can be chosen. Items whose text
// never changes keep the table's text.
bool MenuItemState(int id, char* text, int capacity);

// Runs a menu command: image commands on the image, Import commands by calling
// their script functions (a name no script defines does nothing); any other
// id is ignored. Open, Close, Exit and Import first pass the unsaved-changes
// guard (MayDiscardChanges); a cancelled guard leaves everything as it was,
// and Exit then returns Done.
CommandOutcome RunCommand(int id);

}  // namespace korvanel
