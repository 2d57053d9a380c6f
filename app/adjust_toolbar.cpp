// The adjust toolbar's commands: Math box, percent buttons, "Interpolate", view tabs.
#include "app/adjust_toolbar.h"

#include <cstdio>
#include <cstring>

#include "app/main_window_setup.h"
#include "app/page_table.h"
#include "rom/undo_history.h"
#include "script/script_engine.h"
#include "table/grid_text.h"
#include "table/hex_table.h"

namespace korvanel {

namespace {

HexTable* CurrentTable() { return static_cast<HexTable*>(Pages().CurrentPageData()); }

}  // namespace

MathBoxText ReadMathBox(const char* text, float& value, const char*& reason) {
  reason = "";
  char buffer[kAdditionTextLimit + 1];
  int length = 0;
  for (const char* p = text ? text : ""; *p && length < kAdditionTextLimit; ++p) {
    // The minus sign a pasted or typographic text may bring reads as "-".
    if (std::strncmp(p, "\xE2\x88\x92", 3) == 0) {
      buffer[length++] = '-';
      p += 2;
      continue;
    }
    buffer[length++] = *p;
  }
  buffer[length] = '\0';
  // Numbers are written with a point, whatever the user's locale says.
  if (ReadCellNumber(buffer, static_cast<size_t>(length), false, value, reason))
    return MathBoxText::Number;
  return reason[0] == '\0' ? MathBoxText::Empty : MathBoxText::NotANumber;
}

namespace {

// The box's number, or false after saying why text that is no number is refused.
bool BoxNumber(const char* box, const char* text, float& value) {
  const char* reason = "";
  switch (ReadMathBox(text, value, reason)) {
    case MathBoxText::Number: return true;
    case MathBoxText::Empty: return false;
    case MathBoxText::NotANumber: break;
  }
  char message[kAdditionTextLimit + 96];
  std::snprintf(message, sizeof message, "%s: '%.*s' %s", box, kAdditionTextLimit, text, reason);
  TheDesktop().ShowMessage(message, "");
  return false;
}

}  // namespace

void ApplyMultiplication(const char* boxText) {
  float percent = 0;
  if (!BoxNumber("Multiplication", boxText, percent)) return;
  HexTable* table = CurrentTable();
  if (!table) return;
  // Single precision throughout: the constant too, so 100 gives exactly 1.0.
  float factor = percent * 0.01f;
  {
    UndoStep step("Multiply", UndoScope::Tables);
    table->MultiplySelected(factor);
  }
  TheDesktop().Invalidate(TheDesktop().MainWindow(), false);
}

void ApplyAddition(const char* boxText) {
  float amount = 0.0f;
  if (!BoxNumber("Addition", boxText, amount) || amount == 0.0f) return;
  HexTable* table = CurrentTable();
  if (!table) return;
  {
    UndoStep step("Add", UndoScope::Tables);
    table->AddToSelected(amount);
  }
  TheDesktop().Invalidate(TheDesktop().MainWindow(), false);
}

void RunToolbarButton(int id, uintptr_t wParam, intptr_t lParam) {
  ScriptAction action;
  if (id < kInterpolateButton || id > kScaleDown10Button) return;
  // 1007 sends Interpolate (3); 1008 to 1013 send the percent kinds 4 to 9.
  auto kind = static_cast<PageMessage>(static_cast<int>(PageMessage::Interpolate) +
                                       (id - kInterpolateButton));
  Pages().SendToCurrent(TheDesktop().MainWindow(), kind, wParam, lParam);
}

void OnViewTabChanged(int selection) {
  if (selection < 0) return;  // no tab selected: nothing to show
  Pages().ShowPage(Shell().viewTabStrip, selection + Pages().mainTabCount);
}

}  // namespace korvanel
