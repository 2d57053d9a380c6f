// The nine built-in functions through which scripts make and use controls on
// pages; the control registry defines them.
#pragma once

namespace korvanel {

double NativeCreateCombo(const char* const* args);
double NativeCreateEdit(const char* const* args);
double NativeCreateBtn(const char* const* args);
double NativeCreateRadio(const char* const* args);
double NativeCreateCheck(const char* const* args);
double NativeCreateBorder(const char* const* args);
double NativeCreateStatic(const char* const* args);
double NativeSetItem(const char* const* args);
double NativeGetItem(const char* const* args);

// Added later, for layout authors: "SelectItem"(index, position) selects a
// drop-down's item (its handler does not run) and gives the position, or -1;
// "SetPageCaption"(page, caption) renames a main tab (0 to 8), 1 or 0;
// "StatusText"(text) shows a line in the status bar, 0.
double NativeSelectItem(const char* const* args);
double NativeSetPageCaption(const char* const* args);
double NativeStatusText(const char* const* args);

}  // namespace korvanel
