// A recording desktop and a page table of the tests' own, shared by the control tests.
#pragma once

#include <gtest/gtest.h>

#include "app/control_builtins.h"
#include "app/control_registry.h"
#include "host/headless_desktop.h"
#include "rom/string_pool.h"

namespace korvanel {

// A headless desktop that can refuse controls and counts what reaches the windows.
class FakeDesktop : public HeadlessDesktop {
 public:
  WindowHandle CreateControl(ControlKind kind, WindowHandle parent, int x, int y, int width,
                             int height, int id, const char* text) override {
    ++creations;
    if (refuse) return WindowHandle::None;
    return HeadlessDesktop::CreateControl(kind, parent, x, y, width, height, id, text);
  }
  bool SetControlText(WindowHandle control, const char* text) override {
    ++valueCalls;
    return HeadlessDesktop::SetControlText(control, text);
  }
  int GetControlText(WindowHandle control, char* text, int capacity) override {
    ++valueCalls;
    return HeadlessDesktop::GetControlText(control, text, capacity);
  }
  void SetCheck(WindowHandle control, int state) override {
    ++valueCalls;
    HeadlessDesktop::SetCheck(control, state);
  }
  int GetCheck(WindowHandle control) override {
    ++valueCalls;
    return HeadlessDesktop::GetCheck(control);
  }
  int AddComboItem(WindowHandle control, const char* text) override {
    ++valueCalls;
    return HeadlessDesktop::AddComboItem(control, text);
  }
  int GetComboSelection(WindowHandle control) override {
    ++valueCalls;
    return HeadlessDesktop::GetComboSelection(control);
  }

  // The record of entry `index` of the registry.
  Control* ControlOf(int index) {
    const ScriptControl* entry = Controls().Entry(index);
    return entry ? FindControl(entry->window) : nullptr;
  }

  bool refuse = false;
  int creations = 0, valueCalls = 0;
};

// Pages as the shell numbers them: 0 to 3 the tables, 4 to 6 the dialog pages
// "Boost", "Rev Limits" and "Misc", 7 "Digital Dash" (a callback but no window),
// 8 "Datalogging" (no callback), 9 to 11 the view tabs (no window).
inline WindowHandle PageWindow(int page) { return static_cast<WindowHandle>(0x100 + page); }

inline bool TestPages(int page, WindowHandle* window) {
  if (page < 0 || page > 11 || page == 8) return false;
  *window = (page <= 6) ? PageWindow(page) : WindowHandle::None;
  return true;
}

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallDesktop(&desktop);
    SetPageWindowQuery(TestPages);
    Controls().DestroyAll();
    Strings().Reset();
    desktop.creations = 0;
  }
  void TearDown() override {
    Controls().DestroyAll();
    SetPageWindowQuery(nullptr);
    InstallDesktop(nullptr);
  }

  // Runs a creation built-in with the texts a script would pass.
  static double Create(NativeFunction builtin, const char* page,
                       const char* handler = "\"OnClick\"", const char* caption = "\"Go\"") {
    const char* args[8] = {"10", "20", "80", "25", page, handler, caption, ""};
    return builtin(nullptr, args);
  }
  static double Set(const char* index, const char* text) {
    const char* args[8] = {index, text, "", "", "", "", "", ""};
    return NativeSetItem(nullptr, args);
  }
  static double Get(const char* index) {
    const char* args[8] = {index, "", "", "", "", "", "", ""};
    return NativeGetItem(nullptr, args);
  }

  FakeDesktop desktop;
};

}  // namespace korvanel
