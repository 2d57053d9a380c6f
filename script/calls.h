// Calls: the argument block of a script's call and the limits of calls and parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "script/limits.h"

namespace korvanel {

struct ArgumentBlock {
  using Slot = char[kArgumentLength + 1];
  // The 16 KB of argument texts, made the first time the block holds a text
  // and kept for the block's life: the engine has a block for each of its
  // 1,024 call levels, and only the levels a script reaches ever need one.
  mutable std::unique_ptr<Slot[]> slots;
  // Slots in use, from the first; a slot at or past this count reads as
  // empty text. This stands for zero-filling the whole 16 KB block before
  // every call: the texts a callee can see are the same.
  int32_t count;
  // A number argument keeps its value beside its slot and gets its "%g" text
  // only when something reads it as text (a built-in, a string parameter);
  // a "num" parameter takes the value that text would read back as.
  double numbers[kArgumentSlots];
  mutable bool textPending[kArgumentSlots];
  // Whether the argument was a string value, and the token it started at
  // (0 for arguments the host made), for the traps of a run.
  bool isText[kArgumentSlots];
  int32_t firstToken[kArgumentSlots];

  // Empties the block (no arguments).
  void Clear() { count = 0; }
  // Appends a number argument; false when the block is full (it is dropped).
  bool AddNumber(double value);
  // Appends a text argument, cut to its first 255 characters; false when the
  // block is full.
  bool AddText(const char* text);
  // The argument's text ("" past the last argument).
  const char* Text(int32_t slot) const {
    if (slot >= count) return "";
    if (textPending[slot]) MakeText(slot);
    return slots[static_cast<size_t>(slot)];
  }
  // Where the argument's text is written.
  char* SlotText(int32_t slot) const {
    if (!slots) slots = std::make_unique<Slot[]>(kArgumentSlots);
    return slots[static_cast<size_t>(slot)];
  }
  // The value a "num" parameter reads from the argument: its text read as a
  // number, without making the text where "%g" would give back the number
  // unchanged.
  double NumberValue(int32_t slot) const;

 private:
  void MakeText(int32_t slot) const;
};

}  // namespace korvanel
