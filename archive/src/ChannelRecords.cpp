/*
 * Streams every record of one log within a time range, with every channel's values for it, to a
 * visitor. The range is read in time order from the frames or entries table in runs of at most
 * kRunRecords. Before the first run, the lookback records just before the range are loaded as the
 * lead. Each run is written after its lead into a fresh TelemetryStore and evaluated over all its
 * slots, then the visitor sees only the run's slots. The run's last records become the next lead.
 */
#include "ChannelRecords.h"

#include <algorithm>
#include <deque>
#include <string>

#include "EntryValues.h"
#include "channels/StoreInputs.h"
#include "telemetry/LogTypes.h"
#include "telemetry/TelemetryStore.h"

namespace archive {
namespace {

using telemetry::LogKind;

// Records evaluated at a time: the tables of a run stay small whatever the range.
constexpr size_t kRunRecords = 16384;

// A record as it goes into a table: a frame's line, or an entry's label and values.
struct RawRecord {
  double time = 0;
  std::string text;
  std::vector<double> values;
};

bool IsFrameLog(LogKind log) {
  return telemetry::TypeOf(log).layout == telemetry::RecordLayout::Frame;
}

RawRecord ReadRecord(const Statement& row, LogKind log) {
  // Column 0 is the time and column 1 a frame's line or an entry's label; column 2, the encoded
  // values, is read only for entries.
  RawRecord record{row.Real(0), std::string(row.Bytes(1)), {}};
  if (!IsFrameLog(log)) DecodeEntryValues(row.Bytes(2), record.values);
  return record;
}

// The records just before a time, oldest first.
std::deque<RawRecord> RecordsBefore(Database& database, LogKind log, double time, size_t count) {
  std::deque<RawRecord> records;
  if (count == 0) return records;
  std::unique_ptr<Statement> rows;
  if (IsFrameLog(log)) {
    rows = database.Prepare(
        "SELECT time, line FROM frames WHERE time < ? ORDER BY time DESC, line DESC LIMIT ?");
    rows->Bind(1, time);
    rows->Bind(2, static_cast<int64_t>(count));
  } else {
    rows = database.Prepare(
        "SELECT time, time_label, vals FROM entries WHERE kind = ? AND time < ? "
        "ORDER BY time DESC, time_label DESC, vals DESC LIMIT ?");
    rows->Bind(1, static_cast<int64_t>(LogNumber(log)));
    rows->Bind(2, time);
    rows->Bind(3, static_cast<int64_t>(count));
  }
  while (rows->Step()) records.push_front(ReadRecord(*rows, log));
  return records;
}

void Put(telemetry::TelemetryStore& tables, LogKind log, int slot, const RawRecord& record) {
  if (IsFrameLog(log)) {
    tables.WritableRealtime(slot).Assign(record.text);
    return;
  }
  tables.WritableLabel(log, slot) = record.text;
  double* values = tables.WritableValues(log, slot);
  // Table values start at index 1, as in the decoded record, so at most valueCount values are
  // copied. With a valueCount of 3 and a record holding values[0..4], count is 4 and k runs 1..3.
  const size_t count =
      std::min(record.values.size(), static_cast<size_t>(telemetry::TypeOf(log).valueCount) + 1);
  for (size_t k = 1; k < count; ++k) values[k] = record.values[k];
}

// Evaluates the records before (the run's lead) and the run, visits the run's records, and keeps
// its last records as the next run's lead.
void EvaluateRun(const ArchiveChannels& channels, LogKind log, size_t lookback,
                 std::deque<RawRecord>& lead, std::vector<RawRecord>& run,
                 const ChannelRecordVisit& visit) {
  if (run.empty()) return;
  const int total = static_cast<int>(lead.size() + run.size());
  // Slots are 1-based: the lead fills 1..lead.size() and the run follows. With a lead of 10 and a
  // full run of 16384, total is 16394 and the run starts at slot 11.
  telemetry::TelemetryStore tables(total);
  int slot = 0;
  for (const RawRecord& record : lead) Put(tables, log, ++slot, record);
  for (const RawRecord& record : run) Put(tables, log, ++slot, record);
  tables.State().Count(log) = total;
  channels::ChannelValues values(channels.Set());
  values.Update(channels::StoreInputs(tables), log, 1, total);
  const int first = static_cast<int>(lead.size()) + 1;
  for (size_t i = 0; i < run.size(); ++i) visit(run[i].time, values, first + static_cast<int>(i));
  // The moved-from run records are cleared below, so the lead now owns them.
  for (RawRecord& record : run) lead.push_back(std::move(record));
  while (lead.size() > lookback) lead.pop_front();
  run.clear();
}

}  // namespace

void ForEachChannelRecord(Database& database, const ArchiveChannels& channels, LogKind log,
                          const TimeRange& range, const ChannelRecordVisit& visit) {
  if (range.Empty()) return;
  const size_t lookback = channels.Lookback(log);
  std::deque<RawRecord> lead = RecordsBefore(database, log, range.from, lookback);
  // The upper bound is inclusive only when the range says so.
  const char* end = range.endIncluded ? "<=" : "<";
  std::unique_ptr<Statement> rows;
  if (IsFrameLog(log)) {
    rows = database.Prepare(std::string("SELECT time, line FROM frames WHERE time >= ? AND time ") +
                            end + " ? ORDER BY time, line");
    rows->Bind(1, range.from);
    rows->Bind(2, range.to);
  } else {
    rows = database.Prepare(
        std::string("SELECT time, time_label, vals FROM entries WHERE kind = ? AND time >= ? AND "
                    "time ") +
        end + " ? ORDER BY time, time_label, vals");
    rows->Bind(1, static_cast<int64_t>(LogNumber(log)));
    rows->Bind(2, range.from);
    rows->Bind(3, range.to);
  }
  std::vector<RawRecord> run;
  while (rows->Step()) {
    run.push_back(ReadRecord(*rows, log));
    // A full run is evaluated at once, so the tables never grow with the range.
    if (run.size() == kRunRecords) EvaluateRun(channels, log, lookback, lead, run, visit);
  }
  // This call handles the partial last run; an empty run returns without evaluating.
  EvaluateRun(channels, log, lookback, lead, run, visit);
}

}  // namespace archive
