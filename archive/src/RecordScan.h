#pragma once

#include <vector>

#include "EntryValues.h"
#include "SeriesLayout.h"
#include "archive/Database.h"
#include "telemetry/LogTypes.h"

namespace archive {

// A stretch of time: [from, to), or [from, to] where the end is included.
struct TimeRange {
  double from = 0;
  double to = 0;
  bool endIncluded = false;
  bool Empty() const { return endIncluded ? !(from <= to) : !(from < to); }
};

// Every record of a log within the range, in the archive's order of records (time, then the
// kept line or the entry), with its series values: visit(time, values).
template <typename Visit>
void ForEachRecord(Database& database, telemetry::LogKind log, const TimeRange& range,
                   Visit visit) {
  if (range.Empty()) return;
  std::vector<double> values;
  const char* end = range.endIncluded ? "<=" : "<";
  if (telemetry::TypeOf(log).layout == telemetry::RecordLayout::Frame) {
    auto frames = database.Prepare(std::string("SELECT time, line FROM frames WHERE time >= ? AND "
                                               "time ") +
                                   end + " ? ORDER BY time, line");
    frames->Bind(1, range.from);
    frames->Bind(2, range.to);
    while (frames->Step()) {
      RealtimeSeriesValues(frames->Bytes(1), values);
      visit(frames->Real(0), values);
    }
    return;
  }
  auto entries = database.Prepare(
      std::string("SELECT time, vals FROM entries WHERE kind = ? AND time >= ? AND time ") + end +
      " ? ORDER BY time, time_label, vals");
  entries->Bind(1, static_cast<int64_t>(LogNumber(log)));
  entries->Bind(2, range.from);
  entries->Bind(3, range.to);
  std::vector<double> entryValues;
  while (entries->Step()) {
    DecodeEntryValues(entries->Bytes(1), entryValues);
    OrbitSeriesValues(log, entryValues, values);
    visit(entries->Real(0), values);
  }
}

}  // namespace archive
