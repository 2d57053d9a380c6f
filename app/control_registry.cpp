// The registry of script-made controls: creation, values, destruction and the nine built-ins.
// Texts are read as the built-ins read their arguments: positions, pages,
// indices and check states as whole numbers (TextToWhole), edit box texts as
// decimal numbers (TextToNumber), where "nan" is no number: a user's "nan" in an
// edit box must not reach the scripts as a NaN.
#include "app/control_registry.h"

#include <cstring>

#include "app/control_builtins.h"
#include "app/page_table.h"
#include "script/calls.h"
#include "rom/string_pool.h"
#include "script/limits.h"
#include "script/number_text.h"
#include "script/script_engine.h"

namespace korvanel {

namespace {

constinit ControlRegistry registry;
PageWindowQuery pageWindowQuery = nullptr;

}  // namespace

void SetPageWindowQuery(PageWindowQuery query) { pageWindowQuery = query; }

ControlRegistry& Controls() { return registry; }

int32_t ControlRegistry::CreateControl(int x, int y, int width, int height, int page,
                                       const char* handler, const char* caption,
                                       ControlKind kind) {
  WindowHandle parent = WindowHandle::None;
  if (!pageWindowQuery || !pageWindowQuery(page, &parent)) return -1;
  Desktop& desktop = TheDesktop();
  if (parent == WindowHandle::None) ReportFailure("Failed to get hwnd", nullptr);

  // A child control needs a parent, so a page without a window is not handed
  // to the desktop at all (it could otherwise make a stray top-level window).
  // With all entries in use the creation is refused the same way, as if the
  // window system had refused the control: nothing is made, the script gets -1.
  WindowHandle window = WindowHandle::None;
  int32_t index = count;
  if (parent != WindowHandle::None && index < kCapacity) {
    const char* text = kind == ControlKind::Edit ? "" : (caption ? caption : "");
    window = desktop.CreateControl(kind, parent, x, y, width, height, kFirstId + index, text);
  }
  if (window == WindowHandle::None) {
    ReportFailure("Failed to create window", nullptr);
    return -1;
  }
  entries[index] = ScriptControl{window, handler ? handler : "", static_cast<int32_t>(kind)};
  count = index + 1;
  return index;
}

double ControlRegistry::SetItem(int32_t index, const char* text) {
  const ScriptControl* entry = Entry(index);
  if (!entry) return 0;
  if (!text) text = "";
  Desktop& desktop = TheDesktop();
  switch (static_cast<ControlKind>(entry->kind)) {
    case ControlKind::Edit:
      return desktop.SetControlText(entry->window, text) ? 1 : 0;
    case ControlKind::Button:
    case ControlKind::Radio:
    case ControlKind::Check:
      desktop.SetCheck(entry->window, TextToWhole(text));
      return 0;
    case ControlKind::Combo:
      return desktop.AddComboItem(entry->window, text);
    default:  // Static, Border
      return 0;
  }
}

double ControlRegistry::GetItem(int32_t index) {
  const ScriptControl* entry = Entry(index);
  if (!entry) return -1;
  Desktop& desktop = TheDesktop();
  switch (static_cast<ControlKind>(entry->kind)) {
    case ControlKind::Edit: {
      char text[kEditTextCapacity];
      desktop.GetControlText(entry->window, text, kEditTextCapacity);
      text[kEditTextCapacity - 1] = '\0';  // in case a desktop forgets the terminator
      return TextToNumber(text);
    }
    case ControlKind::Button:
    case ControlKind::Radio:
    case ControlKind::Check:
      return desktop.GetCheck(entry->window);
    case ControlKind::Combo:
      return desktop.GetComboSelection(entry->window);
    default:  // Static, Border
      return -1;
  }
}

void ControlRegistry::DestroyAll() {
  // The registry is emptied before the windows go, so that nothing a window's
  // destruction sets off can reach an entry that is being torn down; cleared
  // entries also keep a late command for an old id from finding a handler.
  int32_t used = count;
  count = 0;
  Desktop& desktop = TheDesktop();
  for (int32_t i = 0; i < used; ++i) {
    WindowHandle window = entries[i].window;
    entries[i] = ScriptControl{};
    if (window != WindowHandle::None) desktop.DestroyControl(window);
  }
}

namespace {

// Arguments of every creation built-in: x, y, width, height, page, handler, caption.
double CreateFromArguments(const char* const* args, ControlKind kind) {
  int x = TextToWhole(args[0]);
  int y = TextToWhole(args[1]);
  int width = TextToWhole(args[2]);
  int height = TextToWhole(args[3]);
  int page = TextToWhole(args[4]);
  const char* handler = Strings().Intern(args[5]);
  const char* caption = Strings().Intern(args[6]);  // pooled even for an edit box, which shows none
  return Controls().CreateControl(x, y, width, height, page, handler, caption, kind);
}

}  // namespace

double NativeCreateCombo(Session*, const char* const* args) { return CreateFromArguments(args, ControlKind::Combo); }
double NativeCreateEdit(Session*, const char* const* args) { return CreateFromArguments(args, ControlKind::Edit); }
double NativeCreateBtn(Session*, const char* const* args) { return CreateFromArguments(args, ControlKind::Button); }
double NativeCreateRadio(Session*, const char* const* args) { return CreateFromArguments(args, ControlKind::Radio); }
double NativeCreateCheck(Session*, const char* const* args) { return CreateFromArguments(args, ControlKind::Check); }
double NativeCreateBorder(Session*, const char* const* args) { return CreateFromArguments(args, ControlKind::Border); }
double NativeCreateStatic(Session*, const char* const* args) { return CreateFromArguments(args, ControlKind::Static); }

// SetItem(index, text): a string literal arrives with its quotes and is pooled
// without them; a number arrives as its text and is used as it stands.
double NativeSetItem(Session*, const char* const* args) {
  const char* text = args[1][0] == '"' ? Strings().Intern(args[1]) : args[1];
  return Controls().SetItem(TextToWhole(args[0]), text);
}

double NativeGetItem(Session*, const char* const* args) { return Controls().GetItem(TextToWhole(args[0])); }

namespace {

// A text argument as it is shown: a string literal without its quotes, a
// number as its text; cut to what `out` holds.
void ShownText(const char* argument, char* out, size_t capacity) {
  size_t length = std::strlen(argument);
  if (length >= 2 && argument[0] == '"' && argument[length - 1] == '"') {
    ++argument;
    length -= 2;
  }
  if (length >= capacity) length = capacity - 1;
  std::memcpy(out, argument, length);
  out[length] = '\0';
}

}  // namespace

double NativeSelectItem(Session*, const char* const* args) {
  const ScriptControl* entry = Controls().Entry(TextToWhole(args[0]));
  if (!entry || static_cast<ControlKind>(entry->kind) != ControlKind::Combo) return -1;
  const int32_t position = TextToWhole(args[1]);
  return TheDesktop().SetComboSelection(entry->window, position) ? position : -1;
}

double NativeSetPageCaption(Session*, const char* const* args) {
  const int32_t page = TextToWhole(args[0]);
  if (page < 0 || page >= Pages().mainTabCount) return 0;
  char caption[kArgumentLength + 1];
  ShownText(args[1], caption, sizeof caption);
  return TheDesktop().SetTabCaption(Pages().mainTabBar, page, caption) ? 1 : 0;
}

double NativeStatusText(Session*, const char* const* args) {
  char text[kArgumentLength + 1];
  ShownText(args[0], text, sizeof text);
  TheDesktop().ShowScriptStatus(text);
  Engine().ChargeWork(kDesktopLineWorkCharge);
  return 0;
}

}  // namespace korvanel
