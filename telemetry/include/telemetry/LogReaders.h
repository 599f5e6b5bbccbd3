#pragma once

#include <string>

#include "telemetry/LoadListener.h"
#include "telemetry/TelemetryStore.h"

namespace telemetry {

enum class LoadOutcome { Completed, Stopped };

// Appends the marker lines of one real-time log to the real-time table (the count is not reset).
LoadOutcome LoadRealtimeLog(const std::string& path, TelemetryStore& store, LoadListener& listener);

// Read one sibling log (whole-orbit, high-resolution) into its table; the count starts over.
void LoadEntryLog(LogKind log, const std::string& path, TelemetryStore& store,
                  LoadListener& listener);
void LoadWodLog(const std::string& path, TelemetryStore& store, LoadListener& listener);
void LoadHrdLog(const std::string& path, TelemetryStore& store, LoadListener& listener);

// The frame number of a FrameId column: its first two characters, trimmed, as a number rounded
// half to even.
int16_t FrameNumber(std::string_view frameId);

}  // namespace telemetry
