// The recent files and their place in the settings store.
#include "app/recent_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/desktop.h"

namespace korvanel {

// Keeps a newest-first list of distinct paths in a fixed array and exchanges it with the settings
// store as newline-separated text. Load gathers the usable lines and passes them to Add from last
// to first, so a repeated path keeps its newest place. Add and Remove change only memory; Store
// must follow for a change to last.
void RecentFiles::Load() {
  count = 0;
  std::string value;
  if (!TheDesktop().ReadSetting(kSettingKey, value)) return;
  // Added oldest first, so that the first line ends up first.
  const char* lines[kCapacity];
  size_t lengths[kCapacity];
  int found = 0;
  for (size_t start = 0; start < value.size() && found < kCapacity;) {
    size_t end = value.find('\n', start);
    if (end == std::string::npos) end = value.size();
    const size_t length = end - start;
    if (length > 0 && length < static_cast<size_t>(kPathCapacity)) {
      lines[found] = value.data() + start;
      lengths[found] = length;
      ++found;
    }
    start = end + 1;
  }
  char path[kPathCapacity];
  for (int i = found - 1; i >= 0; --i) {
    std::memcpy(path, lines[i], lengths[i]);
    path[lengths[i]] = '\0';
    Add(path);
  }
}

void RecentFiles::Store() const {
  std::string value;
  for (int i = 0; i < count; ++i) {
    if (i > 0) value += '\n';
    value += paths[i];
  }
  TheDesktop().WriteSetting(kSettingKey, value);
}

void RecentFiles::Add(const char* path) {
  // A path must be shorter than kPathCapacity, which leaves room for its terminating zero.
  if (path == nullptr || path[0] == '\0' || std::strlen(path) >= static_cast<size_t>(kPathCapacity))
    return;
  // The path may be one of the list's own entries, which the move overwrites.
  char copy[kPathCapacity];
  std::snprintf(copy, sizeof copy, "%s", path);
  Remove(copy);
  // A full list of 8 keeps 7 and loses its oldest; if Remove just took the path out, 7 are left
  // and all stay.
  const int kept = count < kCapacity ? count : kCapacity - 1;
  std::memmove(paths[1], paths[0], sizeof paths[0] * static_cast<size_t>(kept));
  std::snprintf(paths[0], sizeof paths[0], "%s", copy);
  count = kept + 1;
}

bool RecentFiles::Remove(const char* path) {
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(paths[i], path) != 0) continue;
    // Closes the gap: with 3 paths, removing index 1 moves one path up, and removing the last
    // moves nothing.
    std::memmove(paths[i], paths[i + 1], sizeof paths[0] * static_cast<size_t>(count - i - 1));
    --count;
    return true;
  }
  return false;
}

RecentFiles& Recent() {
  static RecentFiles files;
  return files;
}

}  // namespace korvanel
