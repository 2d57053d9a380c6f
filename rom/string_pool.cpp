// The string pool: 128 interned texts of at most 127 characters.
#include "rom/string_pool.h"

#include <cstring>

namespace korvanel {

namespace {
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Fold(*a) != Fold(*b)) return false;
  return *a == *b;
}
}  // namespace

const char* StringPool::Intern(const char* text) {
  static const char empty[1] = "";
  size_t length = text ? std::strlen(text) : 0;
  if (length < 2) return empty;
  // The candidate is built in a scratch buffer, not in entry `count`, so a
  // full pool is never written past its end.
  char candidate[kEntryLength + 1];
  size_t inner = length - 2;
  if (inner > static_cast<size_t>(kEntryLength)) inner = kEntryLength;
  std::memcpy(candidate, text + 1, inner);
  candidate[inner] = '\0';
  for (int32_t i = 0; i < count; ++i)
    if (EqualIgnoringCase(entries[i], candidate)) return entries[i];
  if (count == kEntryCount) return empty;
  std::memcpy(entries[count], candidate, inner + 1);
  return entries[count++];
}

void StringPool::Reset() {
  std::memset(entries, 0, sizeof entries);
  count = 0;
}

StringPool& Strings() {
  static StringPool pool;
  return pool;
}

}  // namespace korvanel
