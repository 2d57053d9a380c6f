// Routing of page commands to the handler script functions of script-made controls.
#include "app/control_registry.h"
#include "rom/undo_history.h"
#include "script/script_engine.h"

namespace korvanel {

int ControlRegistry::DispatchCommand(int id, int code) {
  if (id < kFirstId || id >= kFirstId + kHandledCount) return 0;
  const ScriptControl* entry = Entry(id - kFirstId);
  if (!entry || entry->window == WindowHandle::None || !entry->handler) return 0;
  // Edit boxes, texts and frames never send these codes, so their handlers never run.
  if (code != kClicked && code != kSelectionConfirmed) return 0;
  if (entry->handler[0] == '\0') return 0;
  // The handler may itself make or destroy controls; the name is pooled and
  // stays valid whatever happens to the entry meanwhile. Whatever the handler
  // changes in the tables and the image is one undo step, named by the
  // control's caption ("Undo Generate boost columns"); its script calls share
  // one work budget.
  char name[kUndoNameCapacity] = {};
  TheDesktop().GetControlText(entry->window, name, sizeof name);
  UndoStep step(name[0] ? name : "Control");
  ScriptAction action;
  HostCall(entry->handler);
  return 0;
}

}  // namespace korvanel
