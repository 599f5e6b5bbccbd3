/*
 * Makes a uniquely named test folder under the temporary directory, trying up to 100 random names
 * and rejecting any whose path holds "rt". The destructor removes the whole tree, and Write puts
 * files inside it.
 */
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

TempFolder::TempFolder() {
  std::random_device seed;
  std::mt19937 random(seed());
#ifdef _WIN32
  const std::string base = std::filesystem::temp_directory_path().generic_string();
#else
  const std::string base = "/tmp";  // not TMPDIR, whose path might hold "rt"
#endif
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = base + "/quolar-" + std::to_string(random() % 100000000);
    // create_directory returns false when the name already exists, so a clash simply moves on to
    // the next attempt.
    if (candidate.find("rt") == std::string::npos && std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder whose path holds no \"rt\"");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const {
  const std::string path = PathOf(name);
  // Going through u8string makes the path's bytes count as UTF-8 rather than as the narrow locale
  // encoding.
  std::ofstream out(std::filesystem::path(std::u8string(path.begin(), path.end())),
                    std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}
