// The program's start and end, and the table of the built-ins it offers.
#include "app/program.h"

#include <cstdio>

#include "app/control_builtins.h"
#include "app/comparison.h"
#include "app/control_registry.h"
#include "app/document.h"
#include "rom/boost_maps.h"
#include "rom/builtins.h"
#include "rom/map_codecs.h"
#include "rom/map_import.h"
#include "rom/rom_image.h"
#include "rom/session.h"
#include "rom/string_pool.h"
#include "script/script_engine.h"
#include "table/brush_cache.h"

namespace korvanel {

namespace {

struct Builtin {
  const char* name;
  NativeFunction function;
};

// The built-ins in their fixed order of registration. Those of the image and
// its tables work in the session the engine hands them.
constexpr Builtin kBuiltins[] = {
    {"ResizeTable", InSession<NativeResizeTable>},
    {"PopulateTables", InSession<NativePopulateTables>},
    {"ImportTable", InSession<NativeImportTable>},
    {"OpenFile", InSession<NativeOpenFile>},
    {"round", InSession<NativeRound>},
    {"DumpTableBuffers", InSession<NativeDumpTableBuffers>},
    {"refresh", InSession<NativeRefresh>},
    {"gettablevalue", InSession<NativeGetTableValue>},
    {"settablevalue", InSession<NativeSetTableValue>},
    {"writebyte", InSession<NativeWriteByte>},
    {"readbyte", InSession<NativeReadByte>},
    {"writeword", InSession<NativeWriteWord>},
    {"readword", InSession<NativeReadWord>},
    {"readfloat", InSession<NativeReadFloat>},
    {"writefloat", InSession<NativeWriteFloat>},
    {"MsgBox", InSession<NativeMsgBox>},
    {"assemble", InSession<NativeAssemble>},
    {"CreateCombo", NativeCreateCombo},
    {"CreateEdit", NativeCreateEdit},
    {"CreateBtn", NativeCreateBtn},
    {"CreateRadio", NativeCreateRadio},
    {"CreateCheck", NativeCreateCheck},
    {"CreateBorder", NativeCreateBorder},
    {"CreateStatic", NativeCreateStatic},
    {"SetItem", NativeSetItem},
    {"GetItem", NativeGetItem},
    {"SetBoostFuelMaps", InSession<NativeSetBoostFuelMaps>},
    {"SetIgnitionRetard", InSession<NativeSetIgnitionRetard>},
    // Added for layout authors after the original 28, so that none of those moves.
    {"SelectItem", NativeSelectItem},
    {"SetPageCaption", NativeSetPageCaption},
    {"StatusText", NativeStatusText},
};
static_assert(sizeof kBuiltins / sizeof kBuiltins[0] == 31, "the program offers 31 built-ins");

// Closing the image destroys the controls its scripts made and drops the
// image it was compared with.
void DestroyScriptControls() {
  Controls().DestroyAll();
  TheComparison().Stop();
}

}  // namespace

void RegisterBuiltins() {
  for (const Builtin& builtin : kBuiltins) Engine().RegisterNative(builtin.name, builtin.function);
  // Scripts work in the program's own session unless a host call names another.
  Engine().SetSession(&ProgramSession());
}

void InstallProgramHooks() { SetCloseHook(DestroyScriptControls); }

namespace {

// The built-ins, then "autoexec.txt" and the "*.als" files, run once.
void LoadAndRunScripts() {
  RegisterBuiltins();
  Engine().LoadStartupScripts("autoexec.txt");
  Engine().RunScript();
}

}  // namespace

void StartProgram() {
  InstallProgramHooks();
  LoadAndRunScripts();
  InstallTableCodecs(ProgramSession());
}

bool ReloadScripts() {
  char reopen[kPathCapacity] = {};
  const bool wasOpen = Image().IsOpen();
  if (wasOpen) std::snprintf(reopen, sizeof reopen, "%s", Image().Path());
  CloseImage();
  Controls().DestroyAll();
  Engine().Reset();
  Strings().Reset();
  LoadAndRunScripts();
  return wasOpen && OpenImagePath(reopen);
}

void EndProgram() {
  Engine().Teardown();
  Image().Close();
  Controls().DestroyAll();
  Brushes().ReleaseAll();
}

}  // namespace korvanel
