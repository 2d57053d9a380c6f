// A fresh, empty folder for one test under the system's folder for temporary
// files, made the same way on every system the tests run on.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace korvanel {

// Makes "<temporary folder>/<prefix><random number>"; an empty path when no
// such folder could be made (the caller's assertion then fails).
inline std::filesystem::path MakeTemporaryFolder(const std::string& prefix) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  if (error) return {};
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = base / (prefix + std::to_string(entropy()));
    if (fs::create_directory(candidate, error)) return candidate;
  }
  return {};
}

}  // namespace korvanel
