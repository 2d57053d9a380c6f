// The program's start and end, and the table of the built-ins it offers.
#include "app/program.h"

#include <cstdio>

#include "app/control_builtins.h"
#include "app/comparison.h"
#include "app/control_registry.h"
#include "app/document.h"
#include "app/layout_folder.h"
#include "rom/boost_maps.h"
#include "rom/builtins.h"
#include "rom/map_codecs.h"
#include "rom/map_import.h"
#include "rom/rom_image.h"
#include "rom/string_pool.h"
#include "script/script_engine.h"
#include "table/brush_cache.h"

namespace korvanel {

namespace {

struct Builtin {
  const char* name;
  NativeFunction function;
};

// The built-ins in their fixed order of registration.
constexpr Builtin kBuiltins[] = {
    {"ResizeTable", NativeResizeTable},
    {"PopulateTables", NativePopulateTables},
    {"ImportTable", NativeImportTable},
    {"OpenFile", NativeOpenFile},
    {"round", NativeRound},
    {"DumpTableBuffers", NativeDumpTableBuffers},
    {"refresh", NativeRefresh},
    {"gettablevalue", NativeGetTableValue},
    {"settablevalue", NativeSetTableValue},
    {"writebyte", NativeWriteByte},
    {"readbyte", NativeReadByte},
    {"writeword", NativeWriteWord},
    {"readword", NativeReadWord},
    {"readfloat", NativeReadFloat},
    {"writefloat", NativeWriteFloat},
    {"MsgBox", NativeMsgBox},
    {"assemble", NativeAssemble},
    {"CreateCombo", NativeCreateCombo},
    {"CreateEdit", NativeCreateEdit},
    {"CreateBtn", NativeCreateBtn},
    {"CreateRadio", NativeCreateRadio},
    {"CreateCheck", NativeCreateCheck},
    {"CreateBorder", NativeCreateBorder},
    {"CreateStatic", NativeCreateStatic},
    {"SetItem", NativeSetItem},
    {"GetItem", NativeGetItem},
    {"SetBoostFuelMaps", NativeSetBoostFuelMaps},
    {"SetIgnitionRetard", NativeSetIgnitionRetard},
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
}

void InstallProgramHooks() { SetCloseHook(DestroyScriptControls); }

namespace {

// The built-ins, then "autoexec.txt" and the "*.als" files of the layout
// folder, run once. Without a layout nothing is read, and nothing is written
// into a folder that holds no scripts (no empty "autoexec.txt").
void LoadAndRunScripts() {
  RegisterBuiltins();
  if (LayoutLoaded() && FolderHasScripts(LayoutFolder()) && Engine().SetScriptFolder(LayoutFolder()))
    Engine().LoadStartupScripts("autoexec.txt");
  Engine().RunScript();
}

}  // namespace

void StartProgram(const char* layoutFolder) {
  InstallProgramHooks();
  PickStartLayout(layoutFolder);
  LoadAndRunScripts();
  InstallTableCodecs();
}

bool ReloadScripts() {
  char reopen[kPathCapacity] = {};
  const bool wasOpen = Image().IsOpen();
  if (wasOpen) std::snprintf(reopen, sizeof reopen, "%s", Image().Path());
  CloseImage();
  Controls().DestroyAll();
  Engine().Reset();
  Strings().Reset();
  // A start without a layout looks again: the current directory may hold scripts by now.
  if (!LayoutLoaded()) PickStartLayout(nullptr);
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
