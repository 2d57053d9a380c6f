// What the adjust toolbar's controls do: the Math box, the percent buttons,
// "Interpolate" and the view tab strip.
#pragma once

#include <cstdint>

namespace korvanel {

// Control ids of the toolbar, as its commands use them.
enum ToolbarControl : int {
  kMultiplicationBox = 1001,
  kAdditionBox = 1002,
  kMultiplicationApply = 1003,
  kAdditionApply = 1004,
  kInterpolateButton = 1007,
  kScaleUp1Button = 1008,
  kScaleDown1Button = 1009,
  kScaleUp5Button = 1010,
  kScaleDown5Button = 1011,
  kScaleUp10Button = 1012,
  kScaleDown10Button = 1013,
  kBannerPicture = 1026,
  kViewTabStripControl = 1040,
};

// The boxes' texts when the toolbar is made.
constexpr const char* kMultiplicationStart = "100";
constexpr const char* kAdditionStart = "0";
// The Addition box is read up to this many characters.
constexpr int kAdditionTextLimit = 63;

// How a Math box's text reads: a number (blanks around it, a sign, digits
// with a decimal point, an exponent; the minus sign U+2212 counts as "-"),
// nothing (empty, or blanks only), or text that is no number, with the reason
// ("is not a number", "is too large for a cell"). At most kAdditionTextLimit
// characters are read.
enum class MathBoxText { Number, Empty, NotANumber };
MathBoxText ReadMathBox(const char* text, float& value, const char*& reason);

// "Apply" of the Multiplication box: the current table's selected cells times
// value x 0.01 (single precision, so 100 is exactly 1.0), then the main window
// repaints. Nothing for an empty box or without a current table; text that is
// no number is refused with a message ("Multiplication: '12a' is not a number").
void ApplyMultiplication(const char* boxText);

// "Apply" of the Addition box: the number is added to the current table's
// selected cells. Nothing for an empty box, a zero number or no current table;
// text that is no number is refused with a message, as for Multiplication.
void ApplyAddition(const char* boxText);

// The buttons 1007 to 1013 send Interpolate and the six percent messages to
// the current main page; any other id does nothing.
void RunToolbarButton(int id, uintptr_t wParam, intptr_t lParam);

// The view tab strip reports selection s: Show to entry s + the main tab count.
void OnViewTabChanged(int selection);

}  // namespace korvanel
