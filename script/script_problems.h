// Problems found in the scripts: what is almost certainly a mistake, each as one
// line "FILE:LINE: text", kept in fixed storage and shown by the desktop as found.
#pragma once

#include <cstdint>

#include "script/limits.h"

namespace korvanel {

// Where each loaded file's text starts in the joined script text.
class ScriptFileTable {
 public:
  void Clear() { count = 0; }
  // Records that the text of `name` starts at `start`; a full table keeps its last entry.
  void Add(const char* name, int32_t start);
  // The file a text offset falls in and the line (from 1) it stands on, found
  // by counting line breaks of `text` from the file's start; "(text)" and the
  // line in the whole text when no file was recorded.
  void Place(const char* text, int32_t offset, const char*& file, int32_t& line) const;

 private:
  struct Entry {
    char name[kScriptFileNameLength + 1];
    int32_t start;
  };
  Entry entries[kScriptFileCapacity];
  int32_t count = 0;
};

class ScriptProblems {
 public:
  void Clear() { kept = total = 0, ++changes; }
  // Keeps the line (when there is room) and passes it to the desktop.
  void Add(const char* line);
  int32_t Count() const { return kept; }   // lines kept
  int32_t Total() const { return total; }  // lines found, kept or not
  const char* At(int32_t index) const { return index >= 0 && index < kept ? lines[index] : ""; }
  // Counts every Clear and Add, so a view can tell that it is out of date.
  uint32_t Changes() const { return changes; }

 private:
  char lines[kProblemCapacity][kProblemLength + 1];
  int32_t kept = 0;
  int32_t total = 0;
  uint32_t changes = 0;
};

}  // namespace korvanel
