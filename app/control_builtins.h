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

}  // namespace korvanel
