// The application object of the desktop program: every key press, whatever
// widget it is meant for, goes to the current page first and then on to its
// widget, as the program's message loop does.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <functional>

namespace korvanel {

// The key's virtual-key code as the core knows keys (numeric keypad + is 0x6B,
// - is 0x6D, Page Up 0x21, Page Down 0x22, letters and digits their capitals'
// codes); 0 for keys the core has no code for.
int VirtualKeyOf(const QKeyEvent& event);

class ShellApplication : public QApplication {
 public:
  ShellApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Called for each key press once, with the object it is meant for, right
  // after it went to the current page and before that object sees it; true
  // keeps it from the object. The main window's editing keys (the cell
  // cursor, typed values) come in here.
  using KeyHook = std::function<bool(QObject* receiver, const QKeyEvent&)>;
  void SetKeyHook(KeyHook hook) { keyHook = std::move(hook); }

 private:
  // A key press travels from the window to its focus widget and on to the
  // parents; it is forwarded once, when it first arrives.
  int keyDepth = 0;
  KeyHook keyHook;
};

// A widget that takes typed text for itself (line edits, spin boxes, text
// editors, combo boxes): keys there are its own.
bool TakesText(const QWidget* widget);

// Ctrl+Page Up and Ctrl+Page Down, which switch tabs.
bool IsTabSwitchKey(const QKeyEvent& event);

// Sends a key press to the current main page (PageMessage Key) unless a modal
// dialog or a menu runs its own loop, a text box has the keyboard (or is the
// `receiver`), or the key
// switches tabs. Returns true when it was sent.
bool ForwardKeyToCurrentPage(const QKeyEvent& event, const QObject* receiver = nullptr);

}  // namespace korvanel
