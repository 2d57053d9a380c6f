// The program's start and end.
#include "app/program.h"

#include "app/control_registry.h"
#include "rom/builtins.h"
#include "rom/map_codecs.h"
#include "rom/rom_image.h"
#include "script/script_engine.h"
#include "table/brush_cache.h"

namespace korvanel {

void StartProgram() {
  RegisterBuiltins();
  Engine().LoadStartupScripts("autoexec.txt");
  Engine().RunScript();
  InstallTableCodecs();
}

void EndProgram() {
  Engine().Teardown();
  Image().Close();
  Controls().DestroyAll();
  Brushes().ReleaseAll();
}

}  // namespace korvanel
