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
