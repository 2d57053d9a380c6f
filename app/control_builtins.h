// The nine built-in functions through which scripts make and use controls on
// pages; the control registry defines them.
#pragma once

#include "script/script_engine_types.h"

namespace korvanel {

// Controls belong to the program, not to an image: the session the engine
// hands these goes unused.
double NativeCreateCombo(Session*, const char* const* args);
double NativeCreateEdit(Session*, const char* const* args);
double NativeCreateBtn(Session*, const char* const* args);
double NativeCreateRadio(Session*, const char* const* args);
double NativeCreateCheck(Session*, const char* const* args);
double NativeCreateBorder(Session*, const char* const* args);
double NativeCreateStatic(Session*, const char* const* args);
double NativeSetItem(Session*, const char* const* args);
double NativeGetItem(Session*, const char* const* args);

// Added later, for layout authors: "SelectItem"(index, position) selects a
// drop-down's item (its handler does not run) and gives the position, or -1;
// "SetPageCaption"(page, caption) renames a main tab (0 to 8), 1 or 0;
// "StatusText"(text) shows a line in the status bar, 0.
double NativeSelectItem(Session*, const char* const* args);
double NativeSetPageCaption(Session*, const char* const* args);
double NativeStatusText(Session*, const char* const* args);

}  // namespace korvanel
