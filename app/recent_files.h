// The files of File > Open Recent: up to eight paths, the newest first, kept
// in the desktop's settings store so that they outlive the program.
#pragma once

#include "rom/rom_image.h"

namespace korvanel {

class RecentFiles {
 public:
  static constexpr int kCapacity = 8;
  // The settings key; the value holds one path a line, newest first.
  static constexpr char kSettingKey[] = "recentFiles";

  // Reads the list from the settings store (an empty list when none is kept);
  // empty lines, paths too long for the image and repeated paths are left out.
  void Load();
  // Writes the list to the settings store.
  void Store() const;

  // Puts `path` first, taking it out further down; the ninth file drops off.
  void Add(const char* path);
  // Takes `path` out; false when it was not in the list.
  bool Remove(const char* path);
  void Clear() { count = 0; }

  int Count() const { return count; }
  // The path at `index` from the newest, or nullptr outside the list.
  const char* At(int index) const { return index >= 0 && index < count ? paths[index] : nullptr; }

 private:
  char paths[kCapacity][kPathCapacity] = {};
  int count = 0;
};

// The program's one list.
RecentFiles& Recent();

}  // namespace korvanel
