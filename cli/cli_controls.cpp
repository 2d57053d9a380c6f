// The control steps of korvanel-cli: clicks, drop-down choices and typing on the headless controls, and their list.
#include "cli/cli_controls.h"

#include <cstdio>

#include "app/control_registry.h"
#include "app/page_table.h"

namespace korvanel {

namespace {

const char* KindWord(int32_t kind) {
  switch (static_cast<ControlKind>(kind)) {
    case ControlKind::Edit: return "edit";
    case ControlKind::Button: return "button";
    case ControlKind::Radio: return "radio";
    case ControlKind::Check: return "check";
    case ControlKind::Combo: return "combo";
    case ControlKind::Static: return "static";
    case ControlKind::Border: return "border";
  }
  return "unknown";
}

// The kind as a message names it ("control 3 is a check box").
const char* KindPhrase(int32_t kind) {
  switch (static_cast<ControlKind>(kind)) {
    case ControlKind::Edit: return "an edit box";
    case ControlKind::Button: return "a push button";
    case ControlKind::Radio: return "a radio button";
    case ControlKind::Check: return "a check box";
    case ControlKind::Combo: return "a drop-down list";
    case ControlKind::Static: return "a text";
    case ControlKind::Border: return "a frame";
  }
  return "a control of an unknown kind";
}

// The registry entry and the desktop's record of control `index`, or a reason
// why there is none.
struct Target {
  const ScriptControl* entry = nullptr;
  HeadlessDesktop::Control* record = nullptr;
};

std::string Find(HeadlessDesktop& desktop, const char* step, int index, Target& target) {
  target.entry = Controls().Entry(index);
  if (target.entry) target.record = desktop.FindControl(target.entry->window);
  if (target.record) return "";
  std::string reason = std::string(step) + ": no control " + std::to_string(index);
  int32_t count = Controls().Count();
  if (count == 0) return reason + " (there are none)";
  if (count == 1) return reason + " (there is only control 0)";
  return reason + " (controls are 0 to " + std::to_string(count - 1) + ")";
}

std::string WrongKind(const char* step, int index, int32_t kind, const char* wanted) {
  return std::string(step) + ": control " + std::to_string(index) + " is " + KindPhrase(kind) +
         ", " + wanted;
}

// Only the dialog pages route their controls' commands to the handlers; a
// control that a script put on a table window works, but its commands stop there.
bool OnDialogPage(const HeadlessDesktop& desktop, const HeadlessDesktop::Control& record) {
  auto parent = static_cast<std::uintptr_t>(record.parent);
  return parent >= HeadlessDesktop::kFirstPage &&
         parent - HeadlessDesktop::kFirstPage < desktop.pages.size();
}

void SendCommand(const HeadlessDesktop& desktop, const HeadlessDesktop::Control& record,
                 int index, int code) {
  if (!OnDialogPage(desktop, record)) return;
  Controls().DispatchCommand(ControlRegistry::kFirstId + index, code);
}

// A text between double quotes, escaped as in C so that it stays on one line.
void AppendQuoted(std::string& line, const std::string& text) {
  line += '"';
  for (const char character : text) {
    const auto c = static_cast<unsigned char>(character);
    switch (c) {
      case '"': line += "\\\""; break;
      case '\\': line += "\\\\"; break;
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      case '\t': line += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
          line += escaped;
        } else {
          line += static_cast<char>(c);
        }
    }
  }
  line += '"';
}

// The page a control lies on: the page table's entry whose window is the
// control's parent, and that entry's tab caption.
void AppendPage(std::string& line, const HeadlessDesktop& desktop,
                const HeadlessDesktop::Control& record) {
  PageTable& pages = Pages();
  int entry = -1;
  for (int e = 0; e < pages.mainTabCount && entry < 0; ++e) {
    WindowHandle window = WindowHandle::None;
    if (pages.QueryWindow(e, &window) && window == record.parent) entry = e;
  }
  if (entry < 0) {
    line += " page=none";
    return;
  }
  // The main tab bar's tabs are the page table's first entries, in order.
  const char* caption = "";
  int tab = 0;
  for (const HeadlessDesktop::Tab& t : desktop.tabs) {
    if (t.control == pages.mainTabBar && tab++ == entry) {
      caption = t.caption.c_str();
      break;
    }
  }
  line += " page=" + std::to_string(entry) + " (" + caption + ")";
}

}  // namespace

std::string ClickControl(HeadlessDesktop& desktop, int index) {
  Target target;
  std::string reason = Find(desktop, "click", index, target);
  if (!reason.empty()) return reason;
  HeadlessDesktop::Control& record = *target.record;
  switch (static_cast<ControlKind>(target.entry->kind)) {
    case ControlKind::Button:
      break;
    case ControlKind::Check:
      // A two-state box: a checked box is unchecked, an unchecked or
      // indeterminate one (set so by a script) becomes checked.
      record.check = record.check == 1 ? 0 : 1;
      break;
    case ControlKind::Radio:
      // The radio buttons of one page are one group.
      for (HeadlessDesktop::Control& other : desktop.controls)
        if (other.alive && other.kind == ControlKind::Radio && other.parent == record.parent)
          other.check = 0;
      record.check = 1;
      break;
    case ControlKind::Combo:
      return WrongKind("click", index, target.entry->kind, "which is chosen from with pick");
    default:
      return WrongKind("click", index, target.entry->kind, "which sends no click");
  }
  // The handler may make or destroy controls, so no record is used after this.
  SendCommand(desktop, record, index, ControlRegistry::kClicked);
  return "";
}

std::string PickItem(HeadlessDesktop& desktop, int index, int item) {
  Target target;
  std::string reason = Find(desktop, "pick", index, target);
  if (!reason.empty()) return reason;
  if (static_cast<ControlKind>(target.entry->kind) != ControlKind::Combo)
    return WrongKind("pick", index, target.entry->kind, "not a drop-down list");
  HeadlessDesktop::Control& record = *target.record;
  int count = static_cast<int>(record.items.size());
  if (item < 0 || item >= count) {
    std::string missing = "pick: control " + std::to_string(index) + " has no item " +
                          std::to_string(item);
    if (count == 0) return missing + " (its list is empty)";
    return missing + " (items are 0 to " + std::to_string(count - 1) + ")";
  }
  record.selection = item;
  SendCommand(desktop, record, index, ControlRegistry::kSelectionConfirmed);
  return "";
}

std::string TypeText(HeadlessDesktop& desktop, int index, const std::string& text) {
  Target target;
  std::string reason = Find(desktop, "type", index, target);
  if (!reason.empty()) return reason;
  if (static_cast<ControlKind>(target.entry->kind) != ControlKind::Edit)
    return WrongKind("type", index, target.entry->kind, "not an edit box");
  desktop.SetControlText(target.entry->window, text.c_str());
  return "";
}

std::string ListControls(HeadlessDesktop& desktop) {
  int32_t count = Controls().Count();
  if (count == 0) return "no controls\n";
  std::string list;
  for (int32_t i = 0; i < count; ++i) {
    const ScriptControl* entry = Controls().Entry(i);
    std::string line = std::to_string(i) + " " + KindWord(entry->kind);
    const HeadlessDesktop::Control* record = desktop.FindControl(entry->window);
    if (!record) {
      list += line + " gone\n";  // a window destroyed behind the registry's back
      continue;
    }
    AppendPage(line, desktop, *record);
    line += " text=";
    AppendQuoted(line, record->text);
    line += " handler=";
    AppendQuoted(line, entry->handler ? entry->handler : "");
    switch (static_cast<ControlKind>(entry->kind)) {
      case ControlKind::Button:
      case ControlKind::Radio:
      case ControlKind::Check:
        line += " check=" + std::to_string(record->check);
        break;
      case ControlKind::Combo: {
        line += " items=[";
        for (size_t k = 0; k < record->items.size(); ++k) {
          if (k > 0) line += ", ";
          AppendQuoted(line, record->items[k]);
        }
        line += "] selection=" + std::to_string(record->selection);
        break;
      }
      default:
        break;
    }
    list += line + '\n';
  }
  return list;
}

}  // namespace korvanel
