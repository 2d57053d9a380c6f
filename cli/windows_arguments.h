// The command line as Windows hands it to wmain (UTF-16), made UTF-8.
#pragma once

#include <string>
#include <vector>

namespace korvanel {

std::vector<std::string> ArgumentsAsUtf8(int argc, const wchar_t* const* argv);

}  // namespace korvanel
