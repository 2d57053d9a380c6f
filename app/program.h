// The program's start and end, the same for the desktop program and the
// command-line tool: built-ins, scripts, table codecs; engine, image, controls.
#pragma once

namespace korvanel {

// Registers the 28 built-ins with the engine, in their fixed order.
void RegisterBuiltins();

// Connects the layers below to the application: closing the image destroys
// the script-made controls. StartProgram and the main window's creation run it.
void InstallProgramHooks();

// Registers the built-ins, loads "autoexec.txt" and the "*.als" files of the
// layout folder, runs the script once and gives the tables their codecs. The
// layout folder is `layoutFolder` when given (--layout DIR), else the current
// directory when it holds scripts, else the last one chosen (see
// PickStartLayout); with none, no script is loaded.
void StartProgram(const char* layoutFolder = nullptr);

// File > Reload Scripts: closes the image through its hooks (which destroys the
// script-made controls), drops every name of the scripts and every pooled
// text, loads and runs "autoexec.txt" and the "*.als" files afresh, and opens
// the same image file again, all from the layout folder. Nothing of the old scripts survives but the
// image file itself. Returns whether an image is open afterwards.
bool ReloadScripts();

// Tears the engine down (its functions stay callable), closes the image, which
// runs the scripts' "close", destroys the controls that are left and
// releases the cached brushes.
void EndProgram();

}  // namespace korvanel
