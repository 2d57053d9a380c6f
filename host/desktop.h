// The one interface through which the core reaches the desktop: message boxes,
// file dialogs, repainting and showing windows, and the windows of pages and controls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvanel {

// An opaque window of the desktop; None means "no window". The Qt shell maps
// handles to its widgets, the headless desktop to numbered records of its own.
enum class WindowHandle : std::uintptr_t { None = 0 };

// What a script-made control is, by the number scripts and the registry use.
enum class ControlKind : int32_t {
  Edit = 1, Button = 2, Radio = 3, Check = 4, Combo = 5, Static = 7, Border = 8,
};

// What a file dialog shows besides its files: its title and its filters,
// "Name (*.a *.b)" each, separated by ";;", the first one chosen at first.
struct FileDialogText {
  const char* title = "";
  const char* filters = "";
};

// The three ways out of the question before unsaved changes would be lost.
enum class SaveQuestionAnswer { Save, Discard, Cancel };

class Desktop {
 public:
  virtual ~Desktop() = default;

  // A modal message box with one OK button and no owner; returns when it is closed.
  virtual void ShowMessage(const char* text, const char* caption) = 0;

  // The open-file and save-file dialogs ("Rom Files *.bin"). `path` holds the
  // initial name on entry and the chosen path on a true return; false means cancelled.
  virtual bool ChooseOpenFile(char* path, int capacity) = 0;
  virtual bool ChooseSaveFile(char* path, int capacity) = 0;
  // The folder dialog (File > Open Layout Folder...): `path` holds the folder
  // to start in on entry and the chosen folder on a true return. A desktop
  // without one cancels.
  virtual bool ChooseFolder(char* path, int capacity) {
    (void)path, (void)capacity;
    return false;
  }
  // The same with a title and filters of their own (Import Map, Export Map,
  // Compare With); a desktop whose dialogs show neither asks the plain ones.
  virtual bool ChooseFile(bool save, const FileDialogText& text, char* path, int capacity) {
    (void)text;
    return save ? ChooseSaveFile(path, capacity) : ChooseOpenFile(path, capacity);
  }

  // Marks a whole window for repainting, with or without erasing its background.
  // A None window is ignored.
  virtual void Invalidate(WindowHandle window, bool erase) = 0;

  // The main window; invalidating it invalidates every child window too.
  virtual WindowHandle MainWindow() = 0;

  // Opening an image resizes the main window by one pixel each way, so that
  // its layout runs again.
  virtual void GrowMainWindow() = 0;

  virtual void ShowWindow(WindowHandle window, bool visible) = 0;

  // Script-made controls: creation returns None when the desktop refuses.
  virtual WindowHandle CreateControl(ControlKind kind, WindowHandle parent, int x, int y,
                                     int width, int height, int id, const char* text) = 0;
  virtual void DestroyControl(WindowHandle control) = 0;
  virtual bool SetControlText(WindowHandle control, const char* text) = 0;
  // Copies at most capacity - 1 characters and a terminating zero; returns the length.
  virtual int GetControlText(WindowHandle control, char* text, int capacity) = 0;
  virtual void SetCheck(WindowHandle control, int state) = 0;
  virtual int GetCheck(WindowHandle control) = 0;
  // Returns the new item's position, or a negative number when the list refuses it.
  virtual int AddComboItem(WindowHandle control, const char* text) = 0;
  // The selected item's position, or -1 when none is selected.
  virtual int GetComboSelection(WindowHandle control) = 0;

  // Pages and tabs. A desktop without pages keeps these defaults: no page
  // window, no tab, nothing to move.

  // An empty, hidden page for the dialog template 130, 131 or 132, a child of
  // `parent`; None when the desktop has no pages.
  virtual WindowHandle CreatePageWindow(WindowHandle parent, int templateId) {
    (void)parent, (void)templateId;
    return WindowHandle::None;
  }
  // Appends a tab with `caption` to a tab control; false when it is refused.
  virtual bool InsertTab(WindowHandle tabControl, const char* caption) {
    (void)tabControl, (void)caption;
    return false;
  }
  // Places a window in its parent's client area and raises it above its siblings.
  virtual void MoveWindow(WindowHandle window, int x, int y, int width, int height) {
    (void)window, (void)x, (void)y, (void)width, (void)height;
  }

  // The system clipboard, as text (UTF-8). A desktop without one keeps these
  // defaults: nothing to read, and what is written goes nowhere.

  // True with the clipboard's text when it holds text; false when it holds
  // none (it is empty, or holds only a picture).
  virtual bool ReadClipboardText(std::string& text) {
    text.clear();
    return false;
  }
  virtual void WriteClipboardText(const std::string& text) { (void)text; }
  // A table of cells: `text` as plain text and `html` as an HTML table
  // (text/html), for spreadsheets that read numbers from it in any locale. A
  // desktop that holds only text keeps the text.
  virtual void WriteClipboardTable(const std::string& text, const std::string& html) {
    (void)html;
    WriteClipboardText(text);
  }
  // The decimal mark of the user's locale, '.' or ',': numbers written for
  // the user's spreadsheet take it, and it decides what a text leaves open.
  virtual char DecimalMark() { return '.'; }
  // Knowing where the user is. A desktop without a status bar, questions or a
  // settings store keeps these defaults: nothing shown, never asked, nothing kept.

  // One line of detail beside a message (why a file could not be read or written); the desktop shows it in its status bar, the CLI on standard error.
  virtual void ShowStatusDetail(const char* text) { (void)text; }
  // A failure of the program: the box's text is `message` ("Failed to save")
  // and `detail` is why ("demo.bin: no space left on device"), shown where the
  // user looks (the windowed desktop puts it into the box too). By default the
  // detail goes to the status line and the message to a plain box.
  virtual void ShowFailure(const char* message, const char* detail) {
    if (detail != nullptr && detail[0] != '\0') ShowStatusDetail(detail);
    if (message != nullptr) ShowMessage(message, "");
  }
  // Asks whether to save unsaved changes before they would be lost
  // ("Save changes to demo.bin?"). A desktop that cannot ask goes on without
  // saving, as the command line does: its steps say themselves what to save.
  virtual SaveQuestionAnswer AskSaveChanges(const char* question) {
    (void)question;
    return SaveQuestionAnswer::Discard;
  }
  // A small store of texts that outlives the program (the recent files):
  // false when nothing is stored under `key`.
  virtual bool ReadSetting(const char* key, std::string& value) {
    (void)key, (void)value;
    return false;
  }
  virtual void WriteSetting(const char* key, const std::string& value) { (void)key, (void)value; }

  // Script authors' aids. A desktop without them keeps these defaults.

  // A problem found in the scripts, one line "FILE:LINE: text", as it is found.
  virtual void ShowScriptProblem(const char* line) { (void)line; }
  // Selects item `position` of a drop-down list as if the user had, without
  // running its handler; false when the list has no such item.
  virtual bool SetComboSelection(WindowHandle control, int position) {
    (void)control, (void)position;
    return false;
  }
  // Makes tab `index` of a tab control the selected one, as a click on it
  // would, so that its change reaches the page table; false when the desktop
  // has no such tab (the caller then tells the page table itself).
  virtual bool SelectTab(WindowHandle tabControl, int index) {
    (void)tabControl, (void)index;
    return false;
  }
  // What a command just did, in a word for the status bar ("Undo Add 5 in Ign
  // Lo"); a desktop without a status bar, the command line among them, shows nothing.
  virtual void ShowStatusNote(const char* text) { (void)text; }
  // Gives tab `index` of a tab control a new caption; false when there is no such tab.
  virtual bool SetTabCaption(WindowHandle tabControl, int index, const char* caption) {
    (void)tabControl, (void)index, (void)caption;
    return false;
  }
  // A line a script shows in the status bar, in place of its previous one.
  virtual void ShowScriptStatus(const char* text) { (void)text; }
};

// The desktop in use. Until one is installed, a headless desktop serves.
Desktop& TheDesktop();
// Installs a desktop (not owned); nullptr goes back to the built-in headless one.
void InstallDesktop(Desktop* desktop);

// Failures of the program itself, as opposed to the message boxes that scripts
// show: a file that cannot be read or written, a name too long, a control that
// cannot be made, an assembler fault. Each shows its detail line first (when
// there is one), then its message box (when there is one), and is counted, so
// that a batch run can say in its exit status that something failed.
void ReportFailure(const char* message, const char* detail);
// The same for a file: the detail reads "PATH: REASON" ("demo.fifo: not a regular
// file"), the reason starting in lower case, then `more` when it is not null
// ("; the image is still unsaved").
void ReportFileFailure(const char* message, const char* path, const char* reason,
                       const char* more = nullptr);
// "File name too long (600 characters; the limit is 511)": a chosen path of
// `length` characters does not fit the `capacity` of the buffer it is meant for.
void ReportNameTooLong(std::size_t length, int capacity);
// How many failures were reported since the start or the last reset.
int FailuresReported();
void ResetFailures();

}  // namespace korvanel
