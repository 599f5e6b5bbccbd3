#pragma once

#include <string>

#include "OrbitTableWriter.h"
#include "telemetry/LineReader.h"
#include "telemetry/LoadListener.h"
#include "telemetry/LogReaders.h"
#include "telemetry/TelemetryStore.h"

namespace telemetry {

// The steps the log readers are made of, shared by the one-pass readers and the follower.

// Takes the marker lines the reader gives, appending records after store.RealtimeCount; the
// file's line 1 is its header. What it passes over is added to report.
LoadOutcome TakeRealtimeLines(LineReader& reader, TelemetryStore& store, RealtimeReport& report,
                              LoadListener& listener);

// Adds the lines the reader gives to the table and places them. Returns the first slot whose
// values changed, or 0 when no stored slot did.
template <typename Record>
int32_t TakeOrbitLines(LineReader& reader, OrbitTableWriter<Record>& writer);

// "<count> WOD records in <path> found", and the HRD one.
std::string OrbitCountLine(LogKind kind, int32_t count, const std::string& path);

// The readers as Open Log File runs them, each over the whole file from its start, telling the
// listener; cursor is left where the reading stopped, so that it can go on from there. The
// real-time reader adds what it passes over to report.
LoadOutcome LoadRealtimeLog(const std::string& path, FileCursor& cursor, UnfinishedLine unfinished,
                            TelemetryStore& store, RealtimeReport& report, LoadListener& listener);
template <typename Record>
void LoadOrbitLog(const std::string& path, FileCursor& cursor, UnfinishedLine unfinished,
                  OrbitTableWriter<Record>& writer, LoadListener& listener);

}  // namespace telemetry
