#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "archive/Import.h"

namespace archive {
namespace {

namespace fs = std::filesystem;

// "*rt*.log": the name ends in ".log" and holds "rt" before it.
bool NamesRealtimeLog(const std::string& name) {
  constexpr std::string_view kSuffix = ".log";
  if (name.size() < kSuffix.size() || !name.ends_with(kSuffix)) return false;
  return std::string_view(name).substr(0, name.size() - kSuffix.size()).find("rt") !=
         std::string_view::npos;
}

void Consider(const fs::path& path, FoundLogs& found) {
  if (!NamesRealtimeLog(path.filename().string())) return;
  std::error_code error;
  if (fs::is_regular_file(path, error)) {
    found.realtimeLogs.push_back(path.string());
  } else {
    found.skipped.push_back({path.string(), "not a regular file"});
  }
}

}  // namespace

FoundLogs FindRealtimeLogs(const std::vector<std::string>& folders) {
  FoundLogs found;
  for (const std::string& folder : folders) {
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status)) {
      found.skipped.push_back({folder, "missing"});
      continue;
    }
    if (!fs::is_directory(status)) {
      Consider(folder, found);
      continue;
    }
    // Links to folders are not followed: a link back up the tree would never end.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      Consider(it->path(), found);
    }
    if (error) found.skipped.push_back({folder, "cannot be read: " + error.message()});
  }
  // A log found under two spellings of its folder (or through a link) is one log.
  std::sort(found.realtimeLogs.begin(), found.realtimeLogs.end());
  std::set<fs::path> seen;
  std::erase_if(found.realtimeLogs, [&seen](const std::string& log) {
    std::error_code error;
    const fs::path resolved = fs::canonical(log, error);
    return !seen.insert(error ? fs::path(log) : resolved).second;
  });
  return found;
}

}  // namespace archive
