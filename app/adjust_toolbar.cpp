// The adjust toolbar's commands: Math box, percent buttons, "Interpolate", view tabs.
#include "app/adjust_toolbar.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/main_window_setup.h"
#include "app/page_table.h"
#include "rom/undo_history.h"
#include "script/number_text.h"
#include "script/script_engine.h"
#include "table/grid_text.h"
#include "table/hex_table.h"

namespace korvanel {

namespace {

HexTable* CurrentTable() { return static_cast<HexTable*>(Pages().CurrentPageData()); }

}  // namespace

bool IsMultiplicationCharacter(char c) { return IsDecimalDigit(c); }

bool ReadMultiplication(const char* text, int32_t* value) {
  if (!text) return false;
  int blanks = 0;
  while (IsBlankOf(text[blanks], Blanks::SpacesAndTabs)) ++blanks;
  if (text[blanks] == '+') return false;  // a minus only
  int length = 0;
  int64_t result = LeadingWhole(text, Blanks::SpacesAndTabs, &length);
  if (length == 0 || text[length] != '\0') return false;
  if (result > INT32_MAX || result < INT32_MIN) return false;  // beyond 32 bits
  *value = static_cast<int32_t>(result);
  return true;
}

bool ReadAddition(const char* text, float* amount) {
  if (!text || text[0] == '\0') return false;
  char buffer[kAdditionTextLimit + 1];
  std::strncpy(buffer, text, kAdditionTextLimit);
  buffer[kAdditionTextLimit] = '\0';
  int length = DecimalLength(buffer, Blanks::SpacesAndTabs);
  if (length == 0) {
    *amount = 0.0f;  // no number reads as 0
    return true;
  }
  buffer[length] = '\0';
  // The number is written with a point, whatever the user's locale says.
  double number = std::strtod(buffer, nullptr);
  *amount = static_cast<float>(number);
  return true;
}

void ApplyMultiplication(const char* boxText) {
  int32_t value = 0;
  if (!ReadMultiplication(boxText, &value)) return;
  HexTable* table = CurrentTable();
  if (!table) return;
  // Single precision throughout: the constant too, so 100 gives exactly 1.0.
  float factor = static_cast<float>(value) * 0.01f;
  {
    UndoStep step("Multiply", UndoScope::Tables);
    table->MultiplySelected(factor);
  }
  TheDesktop().Invalidate(TheDesktop().MainWindow(), false);
}

namespace {

// Why the box's text is refused by the rule of every cell entry, or nullptr:
// a number beyond single precision ("1e99") would put infinity into every
// selected cell, and what the C library reads as a number but the program's
// numbers are not ("nan", "inf", "0x10") is no number.
const char* AdditionRefusal(const char* text, float amount) {
  if (!std::isfinite(amount)) return kTooLargeForACell;
  char* end = nullptr;
  std::strtod(text, &end);
  const int decimal = DecimalLength(text, Blanks::SpacesAndTabs);
  if (end != nullptr && end - text > decimal) return kNotACellNumber;
  return nullptr;
}

}  // namespace

void ApplyAddition(const char* boxText) {
  float amount = 0.0f;
  if (!ReadAddition(boxText, &amount)) return;
  if (const char* refusal = AdditionRefusal(boxText, amount)) {
    char message[kAdditionTextLimit + 64];
    std::snprintf(message, sizeof message, "Addition: '%.*s' %s", kAdditionTextLimit, boxText,
                  refusal);
    TheDesktop().ShowMessage(message, "");
    return;
  }
  if (amount == 0.0f) return;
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
