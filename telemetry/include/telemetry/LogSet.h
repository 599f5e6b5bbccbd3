#pragma once

#include <string>
#include <vector>

#include "telemetry/LoadListener.h"
#include "telemetry/LogReaders.h"
#include "telemetry/TelemetryStore.h"

namespace telemetry {

// A real-time log's siblings: every "rt" in the whole path (case-sensitive) replaced.
std::string WodPathFor(const std::string& realtimePath);
std::string HrdPathFor(const std::string& realtimePath);

// Reads each entry of the file list in order: the real-time log, then its WOD and HRD siblings.
// CurrentLogPath follows the file being read. Counts are not reset here: the caller resets them
// once per command, before asking for files.
LoadOutcome ReadLogSet(const std::vector<std::string>& fileList, TelemetryStore& store,
                       LoadListener& listener);

}  // namespace telemetry
