// The parts of the file layer that are the same on every system: error texts and temporary names.
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"

namespace korvanel {

namespace {

// The longest name a directory entry may have on the systems the program runs
// on (ext4, NTFS, APFS count bytes or UTF-16 units; 255 bytes fits them all).
constexpr size_t kLongestEntryName = 255;
constexpr char kTemporaryPrefix[] = ".";
constexpr char kTemporarySuffix[] = "~kv";

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

// A UTF-8 continuation byte: cutting in front of one would split a character.
bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void FileError::Set(const char* reason) {
  std::snprintf(text, sizeof text, "%s", reason ? reason : "");
}

bool IsAbsolutePath(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
#ifdef _WIN32
  // A drive letter with its separator, or a path from the root of a drive or a share.
  const bool letter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
  if (letter && path[1] == ':' && IsSeparator(path[2])) return true;
#endif
  return IsSeparator(path[0]);
}

bool PathInFolder(const char* folder, const char* name, char* out, int capacity) {
  if (out == nullptr || capacity <= 0) return false;
  out[0] = '\0';
  if (name == nullptr) return false;
  int written;
  if (folder == nullptr || folder[0] == '\0' || IsAbsolutePath(name)) {
    written = std::snprintf(out, static_cast<size_t>(capacity), "%s", name);
  } else {
    const size_t length = std::strlen(folder);
    const char* separator = IsSeparator(folder[length - 1]) ? "" : "/";
    written = std::snprintf(out, static_cast<size_t>(capacity), "%s%s%s", folder, separator, name);
  }
  if (written >= 0 && written < capacity) return true;
  out[0] = '\0';
  return false;
}

bool TemporaryNameFor(const char* target, char* out, int capacity) {
  if (target == nullptr || capacity <= 0) return false;
  const size_t length = std::strlen(target);
  size_t nameStart = length;
  while (nameStart > 0 && !IsSeparator(target[nameStart - 1])) --nameStart;
  const size_t nameLength = length - nameStart;
  if (nameLength == 0) return false;

  size_t kept = nameLength;
  const size_t room = kLongestEntryName - (sizeof kTemporaryPrefix - 1) - (sizeof kTemporarySuffix - 1);
  if (kept > room) {
    kept = room;
    while (kept > 0 && Continues(target[nameStart + kept])) --kept;
  }
  const int written = std::snprintf(out, static_cast<size_t>(capacity), "%.*s%s%.*s%s",
                                    static_cast<int>(nameStart), target, kTemporaryPrefix,
                                    static_cast<int>(kept), target + nameStart, kTemporarySuffix);
  return written > 0 && written < capacity;
}

}  // namespace korvanel
