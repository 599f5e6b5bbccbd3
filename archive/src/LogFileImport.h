#pragma once

#include <map>
#include <string>
#include <vector>

#include "FileRows.h"
#include "LogPrefetch.h"
#include "archive/Database.h"
#include "archive/Import.h"
#include "telemetry/LogKind.h"

namespace archive {

// A WOD or HRD time label longer than this is no time label, and no database keeps it in an
// index (PostgreSQL's btree takes about 2,700 bytes a row).
inline constexpr size_t kLongestTimeLabel = 1024;

// Station names become keys of an index: a name longer than this is refused.
inline constexpr size_t kLongestStationName = 1024;

struct FileImportResult {
  bool opened = false;  // false: the file could not be read, nothing changed
  FileCounts counts;
  std::vector<SkippedFile> skipped;  // lines passed over, with their numbers
};

// Imports what a log holds beyond where its last import stopped, in one transaction with the
// place where this reading stopped: a line still being written waits for its ending. A log whose
// bytes before that place are no longer those read (rewritten, replaced, cut shorter, made
// again) is read again from its start as a new reading of its path. A real-time log's lines read
// ahead from its start are used when the archive does not know it and the file still holds them.
// stationIds holds the ids of stations known to be in the archive (they are never taken away);
// a station this file adds joins it once the file is committed.
FileImportResult ImportLogFile(Database& database, const LogFile& file, telemetry::LogKind log,
                               const std::string& station,
                               std::map<std::string, int64_t>& stationIds, ImportListener& listener,
                               const std::optional<PrefetchedLines>& prefetched = std::nullopt);

}  // namespace archive
