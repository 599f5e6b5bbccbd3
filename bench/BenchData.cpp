/*
 * Supplies the benchmarks' inputs. Each accessor builds its file, archive or store on its first
 * call into a function-local static and returns the same reference afterwards. Log sets come from
 * an environment variable when it is set and non-empty; otherwise the sample generator writes them
 * into a named folder under the system temporary directory. The decade archive is written and
 * imported here, and an existing file is reused. Also here: text generators for channels files,
 * the parser feed that loads them, a read-and-split baseline, and memory readings taken from
 * /proc/self/status.
 */
#include "BenchData.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "LogSetWriter.h"
#include "archive/Archive.h"
#include "telemetry/LineReader.h"
#include "telemetry/LogSet.h"

namespace bench {

namespace {

std::string GivenOrWritten(const char* variable, const char* folder, int records) {
  // An empty variable counts as unset.
  if (const char* given = std::getenv(variable); given != nullptr && *given != '\0') {
    return std::string(given);
  }
  samplegen::LogSetOptions options;
  options.folder = (std::filesystem::temp_directory_path() / folder).string();
  std::filesystem::create_directories(options.folder);
  // Frames, WOD lines and HRD lines all get the same count, so a set is records x 3.
  options.frames = options.wodLines = options.hrdLines = records;
  return samplegen::WriteLogSet(options);
}

}  // namespace

const std::string& BenchLog() {
  // The static is initialised once, on the first call, and that call is the one that pays for
  // writing the set.
  static const std::string log = GivenOrWritten("QUOLAR_BENCH_LOG", "quolar-bench-set", kRecords);
  return log;
}

const std::string& MillionLog() {
  static const std::string log =
      GivenOrWritten("QUOLAR_BENCH_MILLION_LOG", "quolar-bench-million", kMillion);
  return log;
}

const std::string& DumpLog() {
  static const std::string log =
      GivenOrWritten("QUOLAR_BENCH_DUMP_LOG", "quolar-bench-dump", kDumpFrames);
  return log;
}

const std::string& DecadeArchive() {
  static const std::string path = [] {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "quolar-bench-decade";
    const std::string archive = (folder / "decade.sqlite").string();
    // The log is written and imported only when the archive file is absent.
    if (std::filesystem::exists(archive)) return archive;
    std::filesystem::create_directories(folder / "north");
    {
      // The stream sits in its own block so that it is closed and flushed before the import reads
      // the file.
      std::ofstream log(folder / "north" / "decade_rt.log", std::ios::binary);
      samplegen::LineMaker lines(7);
      log << samplegen::LineMaker::RealtimeHeader() << "\r\n";
      // Integer arithmetic gives ten years of 365.25 days in hours: 10 x 36525 x 24 / 100 =
      // 87,660.
      constexpr long kHours = 10L * 36525 * 24 / 100;
      for (long hour = 0; hour < kHours; ++hour) {
        // The second argument advances by 3600 per line: hour 0 gives 0, hour 2 gives 7200.
        log << lines.Realtime(static_cast<int>(hour), hour * 3600) << "\r\n";
      }
    }
    archive::ImportListener quiet;
    archive::Archive::OpenSqlite(archive, archive::IfMissing::Make)
        ->Import({(folder / "north").string()}, {}, quiet);
    return archive;
  }();
  return path;
}

const std::string& PassLog() {
  static const std::string log = GivenOrWritten("QUOLAR_BENCH_PASS_LOG", "quolar-bench-pass", 300);
  return log;
}

// For n = 3 this gives C1 = PanelVoltX, C2 = C1 + 1, C3 = C2 + 1. When n is 1 or less, only C1 is
// produced.
std::string ChannelChain(int n) {
  std::string text = "[C1]\nexpr = PanelVoltX\n";
  for (int k = 2; k <= n; ++k) {
    text += "[C" + std::to_string(k) + "]\nexpr = C" + std::to_string(k - 1) + " + 1\n";
  }
  return text;
}

// For n = 3 this gives C1 = C2 + 1, C2 = C3 + 1, C3 = PanelVoltX, so every reference points
// further down the file.
std::string ChannelChainUpsideDown(int n) {
  std::string text;
  for (int k = 1; k < n; ++k) {
    text += "[C" + std::to_string(k) + "]\nexpr = C" + std::to_string(k + 1) + " + 1\n";
  }
  return text + "[C" + std::to_string(n) + "]\nexpr = PanelVoltX\n";
}

std::string ChannelCycle(int n) {
  std::string text;
  for (int k = 1; k <= n; ++k) {
    text +=
        "[C" + std::to_string(k) + "]\nexpr = C" + std::to_string(k % n + 1) + " + PanelVoltX\n";
  }
  return text;
}

channels::ChannelsLoad LoadChannelsText(const std::string& text) {
  channels::ChannelsParser parser;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    parser.Line(rest.substr(0, end));
    // A last line without a newline is still passed, because substr(0, npos) takes the rest. A
    // trailing newline empties the rest, so no empty line is passed.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return channels::BuildChannelSet(std::move(parser).Result());
}

size_t ReadAndSplit(const std::string& path) {
  telemetry::LineReader reader(path);
  std::string_view line;
  size_t touched = 0;
  while (reader.Next(line)) {
    size_t start = 0;
    for (;;) {
      const size_t comma = line.find(',', start);
      const size_t end = comma == std::string_view::npos ? line.size() : comma;
      // Adds each field's length plus its first byte, so the result depends on the data read. For
      // "ab,,c" the sum is 2 + 'a', then 0, then 1 + 'c'.
      touched += end - start + (end > start ? static_cast<unsigned char>(line[start]) : 0);
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  return touched;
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

namespace {

long StatusBytes(const std::string& key) {
  // When the file cannot be read or the key is absent, the result is 0.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // rfind(key, 0) == 0 is a prefix test. The kernel gives the size in kB, and atol skips the
    // spaces after the key; 1024 turns kB into bytes.
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size()) * 1024;
  }
  return 0;
}

}  // namespace

long ResidentBytes() { return StatusBytes("VmRSS:"); }
// VmHWM is the peak resident size and VmRSS the current one.
long PeakResidentBytes() { return StatusBytes("VmHWM:"); }

}  // namespace bench
