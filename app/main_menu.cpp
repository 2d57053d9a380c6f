// The main menu's commands: image commands, Import by script, About and Exit.
#include "app/main_menu.h"

#include "app/document.h"
#include "rom/rom_image.h"
#include "script/script_engine.h"

namespace korvanel {

// An Import command's script function, once unsaved changes are dealt with.
static void Import(const char* name) {
  if (MayDiscardChanges()) HostCall(name);
}

CommandOutcome RunCommand(int id) {
  switch (id) {
    case kAboutCommand:
      return CommandOutcome::ShowAbout;
    case kExitCommand:
      if (!MayDiscardChanges()) break;
      // The image's close step runs while the main window still exists.
      CloseImage();
      return CommandOutcome::DestroyWindow;
    case kOpenCommand:
      if (MayDiscardChanges()) OpenImage();
      break;
    case kSaveCommand:
      SaveImage();
      break;
    case kSaveAsCommand:
      SaveImageAs();
      break;
    case kCloseCommand:
      if (MayDiscardChanges()) CloseImage();
      break;
    case kImportNewCommand:
      Import("ImportNew");
      break;
    case kImportP30Command:
      Import("ImportP30");
      break;
    case kImportP28Command:
      Import("ImportP28");
      break;
    case kImportP72Command:
      Import("ImportP72");
      break;
    case kImportOldCommand:
      Import("ImportOld");
      break;
    default:
      break;  // every other id is ignored
  }
  return CommandOutcome::Done;
}

}  // namespace korvanel
