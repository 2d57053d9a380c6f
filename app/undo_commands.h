// Undo and Redo as the Edit menu and korvanel-cli run them, and the scripts'
// "refresh", which brings the pages' controls along after the image changed
// under them.
#pragma once

namespace korvanel {

// The history's Undo or Redo, then: the main tab of the map it changed comes
// forward (unless a map it changed is already shown), the status bar names
// the step ("Undo Add 5 in Ign Lo"), and the pages are refreshed. False, and
// nothing happens, when there is nothing to undo or redo.
bool UndoCommand();
bool RedoCommand();

// Calls the script function "refresh" when the scripts declare one, so that
// check boxes, lists and edit boxes show the image's bytes again: after an
// undo, a redo, Take From Comparison, an Import and a reload of the scripts.
// It runs outside any undo step and with a work budget of its own.
void RefreshPages();

}  // namespace korvanel
