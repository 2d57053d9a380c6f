// The desktop in use, the headless desktop that serves until another is installed, and the
// program's own failure reports.
#include <cstdio>
#include <cstring>

#include "host/desktop.h"
#include "host/headless_desktop.h"

namespace korvanel {

namespace {
// Serves whenever nothing is installed, so a report made before start-up or after
// InstallDesktop(nullptr) still has a desktop to go to.
HeadlessDesktop builtInDesktop;
// Borrowed, not owned: whoever installs a desktop keeps it alive until another one or null is
// installed.
Desktop* installed = nullptr;
int failures = 0;

// Takes the next queued answer for a file or folder dialog. An empty queue counts as cancelled,
// and `path` is written only when the result is true. A refused answer is used up as well, so the
// next dialog gets the one after it.
bool Answer(std::deque<std::string>& answers, char* path, int capacity) {
  if (answers.empty() || capacity <= 0) return false;
  std::string chosen = std::move(answers.front());
  answers.pop_front();
  // A name cut to fit would name another file: an answer too long is refused
  // and counts as cancelled, as it does on the windowed desktop.
  if (chosen.size() >= static_cast<size_t>(capacity)) {
    ReportNameTooLong(chosen.size(), capacity);
    return false;
  }
  // The length is below `capacity` here, which leaves room for the terminator: a capacity of 260
  // takes names of up to 259 bytes.
  std::memcpy(path, chosen.data(), chosen.size());
  path[chosen.size()] = '\0';
  return true;
}
}  // namespace

Desktop& TheDesktop() { return installed ? *installed : builtInDesktop; }
void InstallDesktop(Desktop* desktop) { installed = desktop; }

void ReportFailure(const char* message, const char* detail) {
  // Counted here rather than in the desktop, so the total carries on when another desktop is
  // installed.
  ++failures;
  TheDesktop().ShowFailure(message, detail);
}

void ReportFileFailure(const char* message, const char* path, const char* reason,
                       const char* more) {
  // A local copy, because the first letter is changed below; a reason over 255 bytes is cut.
  char why[256];
  std::snprintf(why, sizeof why, "%s", reason && reason[0] ? reason : "the system gave no reason");
  // The system's texts start in capitals ("No such file or directory"); here they follow a colon.
  if (why[0] >= 'A' && why[0] <= 'Z') why[0] = static_cast<char>(why[0] - 'A' + 'a');
  char detail[2048];
  std::snprintf(detail, sizeof detail, "%s: %s%s", path ? path : "", why, more ? more : "");
  ReportFailure(message, detail);
}

void ReportNameTooLong(std::size_t length, int capacity) {
  char message[96];
  // One byte of the capacity goes to the terminator, so 300 characters against a capacity of 260
  // report a limit of 259.
  std::snprintf(message, sizeof message, "File name too long (%zu characters; the limit is %d)",
                length, capacity - 1);
  ReportFailure(message, nullptr);
}

int FailuresReported() { return failures; }
void ResetFailures() { failures = 0; }

void HeadlessDesktop::ShowStatusDetail(const char* text) {
  details.emplace_back(text ? text : "");
  if (details.size() > kLoggedDetails) details.erase(details.begin());
}

void HeadlessDesktop::ShowMessage(const char* text, const char* caption) {
  messages.push_back(Message{text ? text : "", caption ? caption : ""});
  if (messages.size() > kLoggedMessages) messages.pop_front();
  // Called once the message is in the log and the oldest entry is trimmed, so the handler finds it
  // as the last one.
  OnMessage(messages.back());
}

bool HeadlessDesktop::ChooseOpenFile(char* path, int capacity) {
  return Answer(openAnswers, path, capacity);
}

bool HeadlessDesktop::ChooseFolder(char* path, int capacity) {
  // Shares its queue with ChooseOpenFile, so answers must be queued in the order the two dialogs
  // will come up.
  return Answer(openAnswers, path, capacity);
}

bool HeadlessDesktop::ChooseSaveFile(char* path, int capacity) {
  return Answer(saveAnswers, path, capacity);
}

void HeadlessDesktop::Invalidate(WindowHandle window, bool erase) {
  if (window == WindowHandle::None) return;
  ++invalidations;
  if (erase) ++erasingInvalidations;
}

void HeadlessDesktop::ShowWindow(WindowHandle, bool) {}

// Undoes the sum CreateControl makes: slot in the low bits, generation above them, both offset by
// kFirstControl. The pointer leads into `controls`, so it must not be kept across a CreateControl,
// which may move the records.
HeadlessDesktop::Control* HeadlessDesktop::FindControl(WindowHandle control) {
  auto n = static_cast<std::uintptr_t>(control);
  // The subtraction is unsigned and would wrap for a smaller handle.
  if (n < kFirstControl) return nullptr;
  n -= kFirstControl;
  std::uintptr_t slot = n & kSlotMask, generation = n >> kSlotBits;
  if (slot >= controls.size()) return nullptr;
  Control& record = controls[slot];
  return record.alive && record.generation == generation ? &record : nullptr;
}

WindowHandle HeadlessDesktop::CreateControl(ControlKind kind, WindowHandle parent, int x, int y,
                                            int width, int height, int id, const char* text) {
  if (parent == WindowHandle::None) return WindowHandle::None;  // a child needs a parent
  std::uintptr_t slot;
  if (!freeSlots.empty()) {
    slot = freeSlots.back();
    freeSlots.pop_back();
  } else if (controls.size() <= kSlotMask) {
    // At most kSlotMask, so a slot number never runs into the generation bits.
    slot = controls.size();
    controls.emplace_back();
  } else {
    return WindowHandle::None;  // every slot is alive: the desktop refuses
  }
  Control& record = controls[slot];
  // Check state, selection and items are not set here: a new record and one emptied by
  // DestroyControl both hold the defaults.
  record.kind = kind;
  record.parent = parent;
  record.x = x, record.y = y, record.width = width, record.height = height, record.id = id;
  record.text = text ? text : "";
  record.alive = true;
  return static_cast<WindowHandle>(kFirstControl + slot + (record.generation << kSlotBits));
}

void HeadlessDesktop::DestroyControl(WindowHandle control) {
  Control* record = FindControl(control);
  if (!record) return;
  // The record is emptied and its slot given back; the next generation makes
  // every handle of this control dead.
  std::uintptr_t next = (record->generation + 1) & kGenerationMask;
  *record = Control{};
  // Worked out before the record was emptied, which clears it. Slot 3 destroyed in generation 0
  // comes back in generation 1, and the old handle no longer matches.
  record->generation = next;
  freeSlots.push_back(static_cast<std::uint32_t>(record - controls.data()));
}

bool HeadlessDesktop::SetControlText(WindowHandle control, const char* text) {
  Control* record = FindControl(control);
  if (!record) return false;
  record->text = text ? text : "";
  return true;
}

int HeadlessDesktop::GetControlText(WindowHandle control, char* text, int capacity) {
  if (capacity <= 0) return 0;
  Control* record = FindControl(control);
  // A dead handle reads as empty text, giving length 0 and a terminated buffer.
  const std::string& value = record ? record->text : std::string();
  int length = static_cast<int>(value.size()) < capacity - 1 ? static_cast<int>(value.size())
                                                              : capacity - 1;
  std::memcpy(text, value.data(), static_cast<size_t>(length));
  text[length] = '\0';
  return length;
}

void HeadlessDesktop::SetCheck(WindowHandle control, int state) {
  if (Control* record = FindControl(control)) record->check = state;
}

int HeadlessDesktop::GetCheck(WindowHandle control) {
  Control* record = FindControl(control);
  return record ? record->check : 0;
}

int HeadlessDesktop::AddComboItem(WindowHandle control, const char* text) {
  Control* record = FindControl(control);
  if (!record) return -1;
  record->items.emplace_back(text ? text : "");
  return static_cast<int>(record->items.size()) - 1;
}

int HeadlessDesktop::GetComboSelection(WindowHandle control) {
  Control* record = FindControl(control);
  return record ? record->selection : -1;
}

bool HeadlessDesktop::SetComboSelection(WindowHandle control, int position) {
  Control* record = FindControl(control);
  // Items must be added before one is selected; a refused position leaves the selection as it was.
  if (!record || position < 0 || position >= static_cast<int>(record->items.size())) return false;
  record->selection = position;
  return true;
}

}  // namespace korvanel
