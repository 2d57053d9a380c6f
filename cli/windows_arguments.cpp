// The command line as Windows hands it to wmain (UTF-16), made UTF-8. Kept
// apart from the rest of the tool: <windows.h> defines macros (VK_HOME, ...)
// that the program's own headers use as names.
#include "cli/windows_arguments.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <utility>

namespace korvanel {

std::vector<std::string> ArgumentsAsUtf8(int argc, const wchar_t* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(size > 1 ? static_cast<size_t>(size - 1) : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, text.data(), size, nullptr, nullptr);
    arguments.push_back(std::move(text));
  }
  return arguments;
}

}  // namespace korvanel
