// The main menu's commands: image commands, Import by script, About and Exit.
#include "app/main_menu.h"

#include "rom/rom_image.h"
#include "script/script_engine.h"

namespace korvanel {

CommandOutcome RunCommand(int id) {
  ScriptAction action;  // the command, with all the script calls it makes, shares one budget
  switch (id) {
    case kAboutCommand:
      return CommandOutcome::ShowAbout;
    case kExitCommand:
      // The image's close step runs while the main window still exists.
      Image().Close();
      return CommandOutcome::DestroyWindow;
    case kOpenCommand:
      Image().Open();
      break;
    case kSaveCommand:
      Image().Save();
      break;
    case kSaveAsCommand:
      Image().SaveAs();
      break;
    case kCloseCommand:
      Image().Close();
      break;
    case kImportNewCommand:
      HostCall("ImportNew");
      break;
    case kImportP30Command:
      HostCall("ImportP30");
      break;
    case kImportP28Command:
      HostCall("ImportP28");
      break;
    case kImportP72Command:
      HostCall("ImportP72");
      break;
    case kImportOldCommand:
      HostCall("ImportOld");
      break;
    default:
      break;  // every other id is ignored
  }
  return CommandOutcome::Done;
}

}  // namespace korvanel
