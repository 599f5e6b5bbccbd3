#pragma once

#include <string>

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
FileImportResult ImportLogFile(Database& database, const std::string& path, telemetry::LogKind log,
                               const std::string& station, ImportListener& listener);

}  // namespace archive
