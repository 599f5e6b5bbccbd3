#include "BenchData.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "LogSetWriter.h"
#include "telemetry/LogSet.h"

namespace bench {

const std::string& BenchLog() {
  static const std::string log = [] {
    if (const char* given = std::getenv("QUOLAR_BENCH_LOG"); given != nullptr && *given != '\0') {
      return std::string(given);
    }
    samplegen::LogSetOptions options;
    options.folder = (std::filesystem::temp_directory_path() / "quolar-bench-set").string();
    std::filesystem::create_directories(options.folder);
    options.frames = options.wodLines = options.hrdLines = kRecords;
    return samplegen::WriteLogSet(options);
  }();
  return log;
}

const telemetry::TelemetryStore& LoadedStore() {
  static const std::unique_ptr<telemetry::TelemetryStore> store = [] {
    auto loaded = std::make_unique<telemetry::TelemetryStore>();
    telemetry::LoadListener quiet;
    telemetry::ReadLogSet({BenchLog()}, *loaded, quiet);
    return loaded;
  }();
  return *store;
}

long ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
  }
  return 0;
}

}  // namespace bench
