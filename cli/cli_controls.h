// The steps of korvanel-cli that operate the controls scripts made on pages: click, pick, type and the list.
#pragma once

#include <string>

#include "host/headless_desktop.h"

namespace korvanel {

// Each of the three works on the control with registry index `index`, as the
// user would through its window, and returns an empty text when it was done, or
// a one-line reason why nothing happened (no such control, a control of the
// wrong kind, no such item). A handler runs only for a control on one of the
// dialog pages: controls on table windows never get their commands routed.

// A click: a check box flips between checked and unchecked, a radio button is
// checked and the other radio buttons of its page unchecked, a push button
// keeps its state; then the command goes out with the click code. Edit boxes,
// drop-down lists, texts and frames send no click and are refused.
std::string ClickControl(HeadlessDesktop& desktop, int index);

// A drop-down list's item `item` (from 0) chosen and confirmed: the selection
// is set, then the command goes out with the confirmation code, even when the
// item was already selected.
std::string PickItem(HeadlessDesktop& desktop, int index, int item);

// Makes `text` the whole text of an edit box; no handler runs.
std::string TypeText(HeadlessDesktop& desktop, int index, const std::string& text);

// One line per registered control, in index order, or "no controls":
//   INDEX KIND page=N (CAPTION) text="..." handler="..." [check=S] [items=[...] selection=S]
// KIND is edit, button, radio, check, combo, static or border; check= is given
// for push buttons, radio buttons and check boxes, items= and selection= for
// drop-down lists. Quotes, backslashes and control characters in texts are
// escaped as in C, so that each control stays on one line.
std::string ListControls(HeadlessDesktop& desktop);

}  // namespace korvanel
