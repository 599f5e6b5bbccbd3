#pragma once

#include <string>

#include "LogPrefetch.h"
#include "archive/Database.h"
#include "archive/Import.h"
#include "telemetry/LogKind.h"

namespace archive {

struct FileImportResult {
  bool opened = false;  // false: the file could not be read, nothing changed
  FileCounts counts;
};

// Imports what a log holds beyond where its last import stopped, in one transaction with the
// place where this reading stopped: a line still being written waits for its ending.
// Whether an import took the file at path before.
bool IsKnownFile(Database& database, const std::string& path);

// A real-time log's lines read ahead from its start are used when the archive does not know it.
FileImportResult ImportLogFile(Database& database, const std::string& path, telemetry::LogKind log,
                               const std::string& station, ImportListener& listener,
                               const std::optional<PrefetchedLines>& prefetched = std::nullopt);

}  // namespace archive
