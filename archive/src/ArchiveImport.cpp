// Archive::Import: finds the logs and imports each file of each log set in turn.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "LogFileImport.h"
#include "archive/Archive.h"
#include "telemetry/LogTypes.h"

namespace archive {
namespace {

namespace fs = std::filesystem;
using telemetry::LogType;

std::string StationOf(const std::string& log, const ImportOptions& options) {
  if (options.station) return *options.station;
  const fs::path folder = fs::path(log).parent_path();
  const std::string name = folder.filename().string();
  return name.empty() ? folder.string() : name;
}

// The log as the archive knows it: by its path with every link and "." resolved, so that any
// spelling of its folder finds it.
LogFile FileAt(const std::string& path) {
  std::error_code error;
  const fs::path resolved = fs::canonical(path, error);
  return {path, error ? path : resolved.string(), path};
}

// What an import says that waited for the turn to its limit: who holds it, as far as the
// database can tell, and how to go on.
DatabaseError TurnNotHad(Database& database, std::chrono::milliseconds waited) {
  const std::string holder = database.WriteLockHolder();
  return DatabaseError(
      "waited " + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(waited).count()) +
      " s for the archive's turn, which another importer holds" +
      (holder.empty() ? std::string() : ": " + holder) +
      "; when it has stopped, end it, then import again");
}

// Why a sibling cannot be read, or nothing when it can be tried.
std::optional<std::string> SiblingProblem(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return "missing";
  if (!fs::is_regular_file(status)) return "not a regular file";
  return std::nullopt;
}

}  // namespace

ImportSummary Archive::Import(const std::vector<std::string>& folders, const ImportOptions& options,
                              ImportListener& listener) {
  FoundLogs found = FindRealtimeLogs(folders);
  ImportSummary summary = ImportLogs(found.realtimeLogs, options, listener);
  summary.skipped.insert(summary.skipped.begin(), found.skipped.begin(), found.skipped.end());
  return summary;
}

ImportSummary Archive::ImportLogs(const std::vector<std::string>& realtimeLogs,
                                  const ImportOptions& options, ImportListener& listener) {
  if (!MayImport()) {
    throw DatabaseError(
        "this connection may only read the archive: import through a connection whose role may "
        "add frames");
  }
  if (options.station && options.station->size() > kLongestStationName) {
    throw DatabaseError("a station's name may be " + std::to_string(kLongestStationName) +
                        " bytes long at most");
  }
  database_->SetLockWait(options.turnWait);
  if (!database_->SqlDialect().importSession.empty()) {
    database_->Execute(database_->SqlDialect().importSession);
  }
  ImportSummary summary;
  std::set<std::string> stations;
  std::map<std::string, int64_t> stationIds;
  const std::span<const LogType> types = telemetry::LogTypes();
  const size_t total = realtimeLogs.size() * types.size();
  size_t index = 0;
  // Only a log the archive does not know is read ahead: a known one is read from where its last
  // import stopped, mostly its end.
  LogPrefetch prefetch;
  size_t next = 0;
  const auto readAheadNext = [&] {
    for (; next < realtimeLogs.size(); ++next) {
      const LogFile file = FileAt(realtimeLogs[next]);
      if (!IsKnownFile(*database_, file)) {
        prefetch.Start(file.path);
        ++next;
        return;
      }
    }
  };
  readAheadNext();
  for (const std::string& log : realtimeLogs) {
    const std::string station = StationOf(log, options);
    stations.insert(station);
    for (const LogType& type : types) {
      const std::string path = telemetry::PathInSet(type, log);
      const bool sibling = type.layout == telemetry::RecordLayout::Entry;
      ++index;
      if (listener.StopRequested()) break;
      if (sibling) {
        if (const auto problem = SiblingProblem(path)) {
          summary.skipped.push_back({path, *problem});
          continue;
        }
      }
      listener.FileStarted(path, index, total);
      const LogFile file = FileAt(path);
      std::optional<PrefetchedLines> readAhead;
      if (path == log) {
        readAhead = prefetch.Take(file.path);
        readAheadNext();
      }
      const FileImportResult result = [&] {
        try {
          return ImportLogFile(*database_, file, type.kind, station, stationIds, listener,
                               readAhead);
        } catch (const LockWaitEnded&) {
          throw TurnNotHad(*database_, options.turnWait);
        }
      }();
      if (!result.opened) {
        summary.skipped.push_back({path, "cannot be read"});
        continue;
      }
      summary.skipped.insert(summary.skipped.end(), result.skipped.begin(), result.skipped.end());
      ++summary.files;
      summary.framesNew += result.counts.framesNew;
      summary.framesDuplicate += result.counts.framesDuplicate;
      if (sibling) summary.entriesNew[telemetry::IndexOf(type.kind)] += result.counts.entriesNew;
      FileCounts counts = result.counts;
      counts.log = type.kind;
      listener.FileFinished(path, counts);
    }
  }
  summary.stations.assign(stations.begin(), stations.end());
  return summary;
}

}  // namespace archive
