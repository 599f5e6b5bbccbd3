#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "telemetry/LogKind.h"

namespace archive {

struct ImportOptions {
  // The station of every log; by default the name of the folder that holds the log.
  std::optional<std::string> station;
  // How long a file waits for the archive's turn while another importer holds it.
  std::chrono::milliseconds turnWait = std::chrono::seconds(60);
};

// A path the import passed over, or a line of it, and why ("not a regular file", "missing",
// "cannot be read", "a line longer than 16 MiB", ...).
struct SkippedFile {
  std::string file;
  std::string reason;
  uint64_t line = 0;  // 0: the whole file
};

// What one file added.
struct FileCounts {
  telemetry::LogKind log = telemetry::LogKind::Realtime;  // the file's log
  int64_t framesNew = 0;
  int64_t framesDuplicate = 0;
  int64_t entriesNew = 0;
};

struct ImportSummary {
  int64_t files = 0;  // log files read: real-time logs and the siblings found beside them
  int64_t framesNew = 0;
  int64_t framesDuplicate = 0;  // marker lines of frames the archive had already
  // Entries new to the archive, by the sibling's IndexOf(kind); the real-time log's stays 0.
  std::array<int64_t, telemetry::kMaxLogTypes> entriesNew{};
  int64_t EntriesNew(telemetry::LogKind log) const { return entriesNew[telemetry::IndexOf(log)]; }
  std::vector<SkippedFile> skipped;
  std::vector<std::string> stations;  // of the logs found, sorted
};

// What an import tells while it runs. Each file is one transaction: a file is either wholly in
// the archive with where its reading stopped, or not at all.
class ImportListener {
 public:
  virtual ~ImportListener() = default;
  // index counts from 1 over the files of this import.
  virtual void FileStarted(const std::string& /*path*/, size_t /*index*/, size_t /*total*/) {}
  // A line was read, inside the file's transaction (lineNumber counts from the file's start).
  virtual void LineRead(uint64_t /*lineNumber*/) {}
  // Everything of the file is written (its frames, its place, the reduced data and passes it
  // touched) and its transaction commits next.
  virtual void FileWritten() {}
  virtual void FileFinished(const std::string& /*path*/, const FileCounts& /*counts*/) {}
  // Asked between files: an import stopped there keeps every file it finished.
  virtual bool StopRequested() { return false; }
};

// The logs under the folders, recursively: every real-time log (a regular file whose name
// matches *rt*.log) in path order, and what matched the name but is no file to read.
struct FoundLogs {
  std::vector<std::string> realtimeLogs;
  std::vector<SkippedFile> skipped;
};
FoundLogs FindRealtimeLogs(const std::vector<std::string>& folders);

}  // namespace archive
