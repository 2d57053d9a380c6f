// A desktop without windows, for the command-line tool and the tests: message
// boxes are recorded (and counted as answered with OK), file dialogs take their
// answers from a queue, controls are plain records.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/desktop.h"

namespace korvanel {

class HeadlessDesktop : public Desktop {
 public:
  struct Message {
    std::string text, caption;
  };
  struct Control {
    ControlKind kind = ControlKind::Static;
    WindowHandle parent = WindowHandle::None;
    int x = 0, y = 0, width = 0, height = 0, id = 0;
    std::string text;
    int check = 0;
    std::vector<std::string> items;
    int selection = -1;
    bool alive = false;
    // Bumped when the record is freed, so that a handle of the destroyed
    // control never reaches the control that reuses its slot.
    std::uintptr_t generation = 0;
  };

  void ShowMessage(const char* text, const char* caption) override;
  // Recorded in `details`.
  void ShowStatusDetail(const char* text) override;
  bool ChooseOpenFile(char* path, int capacity) override;
  bool ChooseSaveFile(char* path, int capacity) override;
  // Answered from `openAnswers` as the open-file dialog is: the next answer
  // for an open dialog, of a file or a folder.
  bool ChooseFolder(char* path, int capacity) override;
  // Records the dialog's title and filters, then answers as the plain ones.
  bool ChooseFile(bool save, const FileDialogText& text, char* path, int capacity) override {
    dialogTitle = text.title ? text.title : "";
    dialogFilters = text.filters ? text.filters : "";
    return save ? ChooseSaveFile(path, capacity) : ChooseOpenFile(path, capacity);
  }
  std::string dialogTitle, dialogFilters;  // of the last dialog with its own
  void Invalidate(WindowHandle window, bool erase) override;
  WindowHandle MainWindow() override { return kMainWindow; }
  void GrowMainWindow() override { ++mainWindowGrowths; }
  void ShowWindow(WindowHandle window, bool visible) override;
  WindowHandle CreateControl(ControlKind kind, WindowHandle parent, int x, int y, int width,
                             int height, int id, const char* text) override;
  void DestroyControl(WindowHandle control) override;
  bool SetControlText(WindowHandle control, const char* text) override;
  int GetControlText(WindowHandle control, char* text, int capacity) override;
  void SetCheck(WindowHandle control, int state) override;
  int GetCheck(WindowHandle control) override;
  int AddComboItem(WindowHandle control, const char* text) override;
  int GetComboSelection(WindowHandle control) override;
  bool SetComboSelection(WindowHandle control, int position) override;
  // Kept in `scriptStatus` (the last one only).
  void ShowScriptStatus(const char* text) override { scriptStatus = text ? text : ""; }

  // Pages are numbered records; tab controls take any caption for any non-None
  // handle; moves are recorded in order.
  WindowHandle CreatePageWindow(WindowHandle parent, int templateId) override;
  bool InsertTab(WindowHandle tabControl, const char* caption) override;
  bool SetTabCaption(WindowHandle tabControl, int index, const char* caption) override;
  void MoveWindow(WindowHandle window, int x, int y, int width, int height) override;

  // The clipboard is a text in memory, empty at first.
  bool ReadClipboardText(std::string& text) override {
    text = clipboard;
    return clipboardHoldsText;
  }
  void WriteClipboardText(const std::string& text) override {
    clipboard = text;
    clipboardHtml.clear();
    clipboardHoldsText = true;
  }
  void WriteClipboardTable(const std::string& text, const std::string& html) override {
    WriteClipboardText(text);
    clipboardHtml = html;
  }
  std::string clipboard, clipboardHtml;
  bool clipboardHoldsText = false;
  // The locale's decimal mark, '.' unless told otherwise.
  char DecimalMark() override { return decimalMark; }
  char decimalMark = '.';

  // Called for every message box after it is recorded; the CLI prints it.
  virtual void OnMessage(const Message&) {}

  // The control record behind a handle, or nullptr.
  Control* FindControl(WindowHandle control);

  struct Page {
    WindowHandle parent = WindowHandle::None;
    int templateId = 0;
  };
  struct Tab {
    WindowHandle control = WindowHandle::None;
    std::string caption;
  };
  struct Placement {
    WindowHandle window = WindowHandle::None;
    int x = 0, y = 0, width = 0, height = 0;
  };
  // Nothing here grows with use: destroyed controls give their slots back, and
  // the logs of moves and messages keep only their latest entries.
  std::vector<Page> pages;  // handle kFirstPage + n is pages[n]
  std::vector<Tab> tabs;
  std::deque<Placement> placements;  // the latest kLoggedPlacements moves, oldest first
  // The last placement of `window`, or nullptr when it was never moved.
  const Placement* LastPlacement(WindowHandle window) const;

  // Answers for the next dialogs; an empty queue means the user cancels.
  std::deque<std::string> openAnswers, saveAnswers;
  std::deque<Message> messages;  // the latest kLoggedMessages message boxes, oldest first
  std::vector<std::string> details;  // the latest kLoggedDetails detail lines, in order
  std::string scriptStatus;  // the last line a script showed
  // Slot s of a control handle is controls[s]; dead records wait in freeSlots
  // for reuse. Iterate over `controls` checking `alive`.
  std::vector<Control> controls;
  std::vector<std::uint32_t> freeSlots;
  int invalidations = 0, erasingInvalidations = 0, mainWindowGrowths = 0;

  static constexpr std::size_t kLoggedPlacements = 256;
  static constexpr std::size_t kLoggedMessages = 256;
  static constexpr std::size_t kLoggedDetails = 256;

  static constexpr WindowHandle kMainWindow = static_cast<WindowHandle>(1);
  // A control handle is kFirstControl + slot + (generation << kSlotBits).
  static constexpr std::uintptr_t kFirstControl = 0x10000;
  static constexpr int kSlotBits = 20;
  static constexpr std::uintptr_t kSlotMask = (std::uintptr_t{1} << kSlotBits) - 1;
  static constexpr std::uintptr_t kGenerationMask = ~std::uintptr_t{0} >> (kSlotBits + 1);
  static constexpr std::uintptr_t kFirstPage = 0x8000;
  // The windows of the headless main window (see CreateHeadlessMainWindow).
  static constexpr WindowHandle kMainTabBar = static_cast<WindowHandle>(2);
  static constexpr WindowHandle kToolbar = static_cast<WindowHandle>(3);
  static constexpr WindowHandle kViewTabStrip = static_cast<WindowHandle>(4);
  static constexpr std::uintptr_t kFirstTableWindow = 0x100;  // + table number
};

}  // namespace korvanel
