// The adjust toolbar's commands: Math box, percent buttons, "Interpolate", view tabs.
#include "app/adjust_toolbar.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/main_window_setup.h"
#include "app/page_table.h"
#include "rom/undo_history.h"
#include "table/hex_table.h"

namespace korvanel {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

HexTable* CurrentTable() { return static_cast<HexTable*>(Pages().CurrentPageData()); }

// The length of the decimal number at the start of `text` (after blanks):
// [sign] digits [. digits] [e [sign] digits], at least one digit before the
// exponent. 0 when there is none. Hexadecimal, "inf" and "nan" are no decimal
// numbers and read as none.
int DecimalPrefix(const char* text) {
  int i = 0;
  while (IsBlank(text[i])) ++i;
  if (text[i] == '+' || text[i] == '-') ++i;
  int digits = 0;
  while (IsDigit(text[i])) ++i, ++digits;
  if (text[i] == '.') {
    ++i;
    while (IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (text[i] == 'e' || text[i] == 'E') {
    int j = i + 1;
    if (text[j] == '+' || text[j] == '-') ++j;
    if (IsDigit(text[j])) {
      while (IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

}  // namespace

bool IsMultiplicationCharacter(char c) { return IsDigit(c); }

bool ReadMultiplication(const char* text, int32_t* value) {
  if (!text) return false;
  int i = 0;
  while (IsBlank(text[i])) ++i;
  bool negative = text[i] == '-';
  if (negative) ++i;
  if (!IsDigit(text[i])) return false;
  int64_t magnitude = 0;
  for (; IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > int64_t{INT32_MAX} + 1) return false;  // beyond 32 bits
  }
  if (text[i] != '\0') return false;
  int64_t result = negative ? -magnitude : magnitude;
  if (result > INT32_MAX) return false;
  *value = static_cast<int32_t>(result);
  return true;
}

bool ReadAddition(const char* text, float* amount) {
  if (!text || text[0] == '\0') return false;
  char buffer[kAdditionTextLimit + 1];
  std::strncpy(buffer, text, kAdditionTextLimit);
  buffer[kAdditionTextLimit] = '\0';
  int length = DecimalPrefix(buffer);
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
    UndoStep step("Multiply");
    table->MultiplySelected(factor);
  }
  TheDesktop().Invalidate(TheDesktop().MainWindow(), false);
}

void ApplyAddition(const char* boxText) {
  float amount = 0.0f;
  if (!ReadAddition(boxText, &amount) || amount == 0.0f) return;
  // A number beyond single precision ("1e99") would put infinity into every
  // selected cell, which no map byte can hold: such input does nothing.
  if (!std::isfinite(amount)) return;
  HexTable* table = CurrentTable();
  if (!table) return;
  {
    UndoStep step("Add");
    table->AddToSelected(amount);
  }
  TheDesktop().Invalidate(TheDesktop().MainWindow(), false);
}

void RunToolbarButton(int id, uintptr_t wParam, intptr_t lParam) {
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
