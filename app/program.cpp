// The program's start and end, and the table of the built-ins it offers.
#include "app/program.h"

#include <cstdio>

#include "app/control_builtins.h"
#include "app/comparison.h"
#include "app/control_registry.h"
#include "app/document.h"
#include "app/layout_folder.h"
#include "app/undo_commands.h"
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
  // What it takes, one letter per argument (NativeShape): a address, v value,
  // t table number, n another number, h handler name, s text, x either;
  // optional arguments after the '|'.
  NativeShape shape;
};

// The built-ins in their fixed order of registration. Those of the image and
// its tables work in the session the engine hands them.
constexpr Builtin kBuiltins[] = {
    {"ResizeTable", InSession<NativeResizeTable>, "nnt"},  // columns, rows, table
    {"PopulateTables", InSession<NativePopulateTables>, ""},
    {"ImportTable", InSession<NativeImportTable>, "aannn"},  // source, destination, width, height, stride
    {"OpenFile", InSession<NativeOpenFile>, ""},
    {"round", InSession<NativeRound>, "vn"},  // value, digits
    {"DumpTableBuffers", InSession<NativeDumpTableBuffers>, ""},
    {"refresh", InSession<NativeRefresh>, "|x"},  // any argument at all erases first
    {"gettablevalue", InSession<NativeGetTableValue>, "nnt"},  // column, row, table
    {"settablevalue", InSession<NativeSetTableValue>, "nntv"},  // column, row, table, value
    {"writebyte", InSession<NativeWriteByte>, "av"},
    {"readbyte", InSession<NativeReadByte>, "a"},
    {"writeword", InSession<NativeWriteWord>, "av"},
    {"readword", InSession<NativeReadWord>, "a"},
    {"readfloat", InSession<NativeReadFloat>, "a"},
    {"writefloat", InSession<NativeWriteFloat>, "av"},
    {"MsgBox", InSession<NativeMsgBox>, "s|s"},  // text, caption (empty when left out)
    {"assemble", InSession<NativeAssemble>, "sa"},  // source, address
    // x, y, width, height, page, handler, caption
    {"CreateCombo", NativeCreateCombo, "nnnnnhs"},
    {"CreateEdit", NativeCreateEdit, "nnnnnh|s"},  // the caption is not shown
    {"CreateBtn", NativeCreateBtn, "nnnnnhs"},
    {"CreateRadio", NativeCreateRadio, "nnnnnhs"},
    {"CreateCheck", NativeCreateCheck, "nnnnnhs"},
    {"CreateBorder", NativeCreateBorder, "nnnnnhs"},
    {"CreateStatic", NativeCreateStatic, "nnnnnhs"},
    {"SetItem", NativeSetItem, "nx"},  // index, text or number
    {"GetItem", NativeGetItem, "n"},  // index
    {"SetBoostFuelMaps", InSession<NativeSetBoostFuelMaps>, "n"},  // percent
    {"SetIgnitionRetard", InSession<NativeSetIgnitionRetard>, "v"},  // amount
    // Added for layout authors after the original 28, so that none of those moves.
    {"SelectItem", NativeSelectItem, "nn"},  // index, position
    {"SetPageCaption", NativeSetPageCaption, "ns"},  // page, caption
    {"StatusText", NativeStatusText, "s"},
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
  for (const Builtin& builtin : kBuiltins)
    Engine().RegisterNative(builtin.name, builtin.function, builtin.shape);
  // Scripts work in the program's own session unless a host call names another.
  Engine().SetSession(&ProgramSession());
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
  // A start without a layout looks again: the current directory may hold scripts by now.
  if (!LayoutLoaded()) PickStartLayout(nullptr);
  LoadAndRunScripts();
  const bool reopened = wasOpen && OpenImagePath(reopen);
  if (reopened) RefreshPages();
  return reopened;
}

void EndProgram() {
  Engine().Teardown();
  Image().Close();
  Controls().DestroyAll();
  Brushes().ReleaseAll();
}

}  // namespace korvanel
