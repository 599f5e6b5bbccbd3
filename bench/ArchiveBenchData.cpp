/*
 * Finds the benchmarks' station sets and archive, each worked out once on first call through a
 * function-local static. The folder comes from an environment variable, or is a fixed temporary
 * folder written by the sample generator when its west subfolder is missing. The real-time logs
 * are found beneath it, and the archive file sits beside it.
 */
#include "ArchiveBenchData.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "StationSetsWriter.h"

namespace bench {

namespace fs = std::filesystem;

const std::string& StationSetsFolder() {
  static const std::string folder = [] {
    // An empty variable counts as unset.
    if (const char* given = std::getenv("QUOLAR_BENCH_STATION_SETS"); given && *given) {
      return std::string(given);
    }
    // Not TMPDIR: the path must not hold "rt", which the siblings' paths replace.
    const std::string written = "/tmp/quolar-bench-stations";
    if (!fs::exists(written + "/west")) {
      samplegen::StationSetsOptions options;
      options.folder = written;
      samplegen::WriteStationSets(options);
    }
    return written;
  }();
  return folder;
}

const std::vector<std::string>& StationSetLogs() {
  static const std::vector<std::string> logs = [] {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(StationSetsFolder())) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with("_rt.log")) found.push_back(entry.path().string());
    }
    // Directory iteration has no set order, so sorting gives every run the same sequence of logs.
    std::sort(found.begin(), found.end());
    return found;
  }();
  return logs;
}

const std::string& ArchivePath() {
  // For the default folder this is "/tmp/quolar-bench-stations.sqlite".
  static const std::string path = StationSetsFolder() + ".sqlite";
  return path;
}

}  // namespace bench
