#pragma once

#include <string>

#include "EntryTableWriter.h"
#include "telemetry/LineReader.h"
#include "telemetry/LoadListener.h"
#include "telemetry/LogReaders.h"
#include "telemetry/TableWriter.h"
#include "telemetry/TelemetryStore.h"

namespace telemetry {

// The steps the log readers are made of, shared by the one-pass readers and the follower.

// Where a read goes: the readers' state, the tables, and whether a full table keeps its newest
// records (a set that is followed) or its first ones (a read of the set).
struct ReadTarget {
  ReaderState& state;
  TableWriter& tables;
  bool keepNewest = false;
};

// Takes the marker lines the reader gives, appending records after the real-time count; the
// file's line 1 is its header. What it passes over is added to report.
LoadOutcome TakeRealtimeLines(LineReader& reader, const ReadTarget& target, LogReport& report,
                              LoadListener& listener);

// Adds the lines the reader gives to the table and places them. Returns the first slot whose
// values changed, or 0 when no stored slot did.
int32_t TakeEntryLines(LineReader& reader, EntryTableWriter& writer);

// "<count> WOD records in <path> found", and so on for each sibling log.
std::string EntryCountLine(LogKind log, int32_t count, const std::string& path);

// The readers as Open Log File runs them, each over the whole file from its start, telling the
// listener; cursor is left where the reading stopped, so that it can go on from there. The
// real-time reader adds what it passes over to report.
LoadOutcome LoadRealtimeLog(const std::string& path, FileCursor& cursor, UnfinishedLine unfinished,
                            const ReadTarget& target, LogReport& report, LoadListener& listener);
void LoadEntryLog(const std::string& path, FileCursor& cursor, UnfinishedLine unfinished,
                  EntryTableWriter& writer, LoadListener& listener);

}  // namespace telemetry
