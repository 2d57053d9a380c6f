// Key forwarding to the current page, and the Qt keys' virtual-key codes.
#include "shell/shell_application.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <clocale>

#include "app/page_table.h"
#include "host/desktop.h"
#include "shell/script_docks.h"

namespace korvanel {

int VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
  if (keypad) {
    if (key == Qt::Key_Plus) return 0x6B;
    if (key == Qt::Key_Minus) return 0x6D;
    if (key == Qt::Key_Asterisk) return 0x6A;
    if (key == Qt::Key_Slash) return 0x6F;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x60 + (key - Qt::Key_0);
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 0x41 + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x30 + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;  // Shift+Tab comes as a key of its own
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Plus: return 0xBB;   // the main keyboard's + and -
    case Qt::Key_Minus: return 0xBD;
    default: return 0;
  }
}

bool TakesText(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
         qobject_cast<const QComboBox*>(widget);
}

bool IsTabSwitchKey(const QKeyEvent& event) {
  // Ctrl with a Page key moves between the tabs; it changes no cell.
  return event.modifiers().testFlag(Qt::ControlModifier) &&
         (event.key() == Qt::Key_PageUp || event.key() == Qt::Key_PageDown);
}

bool ForwardKeyToCurrentPage(const QKeyEvent& event, const QObject* receiver) {
  // A modal dialog (the About box, a message box, a file dialog) and an open
  // menu run loops of their own, which forward nothing.
  if (QApplication::activeModalWidget()) return false;
  if (qobject_cast<QMenu*>(QApplication::activePopupWidget())) return false;
  // What is typed into a text box is the box's own: keypad minus in the
  // Addition box is a minus sign there, never -0.25 on the cells.
  if (TakesText(QApplication::focusWidget()) || TakesText(qobject_cast<const QWidget*>(receiver)) ||
      IsTabSwitchKey(event))
    return false;
  PageTable& pages = Pages();
  if (!pages.CurrentHasCallback()) return false;
  // The key message's lParam: repeat count 1, bit 30 for a key already down.
  intptr_t lParam = 1 | (event.isAutoRepeat() ? intptr_t{1} << 30 : 0);
  pages.SendToCurrent(TheDesktop().MainWindow(), PageMessage::Key,
                      static_cast<uintptr_t>(VirtualKeyOf(event)), lParam);
  return true;
}

ShellApplication::ShellApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Qt takes the user's locale for the C library too; numbers in scripts and
  // boxes are written with a point whatever the locale says.
  std::setlocale(LC_NUMERIC, "C");
}

// Whether the widget or one of its parents keeps its keys to itself.
static bool KeepsKeys(QObject* receiver) {
  for (QObject* object = receiver; object != nullptr; object = object->parent())
    if (object->property(kKeepsKeysProperty).toBool()) return true;
  return false;
}

bool ShellApplication::notify(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QApplication::notify(receiver, event);
  if (keyDepth == 0 && !KeepsKeys(receiver)) {
    auto& key = *static_cast<QKeyEvent*>(event);
    ForwardKeyToCurrentPage(key, receiver);
    if (keyHook && keyHook(receiver, key)) return true;
  }
  ++keyDepth;
  bool result = QApplication::notify(receiver, event);
  --keyDepth;
  return result;
}

}  // namespace korvanel
