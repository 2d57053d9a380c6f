// One number written through a printf format, the same on every system.
#include "table/number_print.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace korvanel {

int PrintNumber(char* out, size_t capacity, const char* format, double value) {
  if (capacity == 0) return 0;
  if (!std::isnan(value) || !std::signbit(value)) {
    const int written = std::snprintf(out, capacity, format, value);
    return written < 0 ? 0 : written;
  }
  // The NaN without its sign, as every library writes it ("nan", padded to
  // the width), then the sign put in front of its letters: into the padding
  // where there is some before them, over a '+' flag's sign, else inserted.
  char text[128];
  const int length = std::snprintf(text, sizeof text, format, std::fabs(value));
  if (length <= 0 || length >= static_cast<int>(sizeof text) - 1) {
    return std::snprintf(out, capacity, "%s", length > 0 ? text : "");
  }
  int letters = 0;
  while (letters < length && text[letters] != 'n' && text[letters] != 'N') ++letters;
  if (letters > 0 && (text[letters - 1] == ' ' || text[letters - 1] == '+')) {
    text[letters - 1] = '-';
  } else {
    // Left-justified padding after the letters gives up one space for the sign.
    int end = length;
    if (end > 0 && text[end - 1] == ' ') --end;
    std::memmove(text + letters + 1, text + letters, static_cast<size_t>(end - letters));
    text[letters] = '-';
    text[end + 1] = '\0';
  }
  return std::snprintf(out, capacity, "%s", text);
}

}  // namespace korvanel
