/*
 * Keeps the buckets table, the encoded BucketSums of each log's records per level and bucket
 * start, in step with the frames and entries. An import gathers its records in ReducedDataChanges:
 * additions go to the 10-minute level and reach the hourly and daily levels at Apply, while
 * removals are noted at every level. Apply reads the stored rows it needs once per log and level,
 * adjusts or recounts each, and writes them through one RowBatch, which it flushes before it
 * returns. RebuildReducedData counts every bucket afresh; KeepSeriesLayout runs it when the stored
 * series list no longer matches.
 */
#include "ReducedData.h"

#include <cmath>
#include <string>

#include "RecordScan.h"
#include "RowBatch.h"
#include "SeriesLayout.h"
#include "telemetry/LogTypes.h"

namespace archive {
namespace {

using telemetry::LogKind;

// Rows go many to a statement: a server would otherwise take one round trip per bucket. A bucket's
// key comes once per batch, as an upsert cannot change one row twice in a statement.
RowBatch BucketWrites(Database& database) {
  // The conflict target is the buckets primary key, so writing a bucket that exists replaces its
  // stats.
  return RowBatch(database, "INSERT INTO buckets (log, level, start_time, stats) VALUES ",
                  "(?, ?, ?, ?)",
                  " ON CONFLICT (log, level, start_time) DO UPDATE SET stats = excluded.stats");
}

void WriteRow(RowBatch& upsert, int log, int level, int64_t start, BucketSums& sums) {
  sums.Settle();
  upsert.Add(static_cast<int64_t>(log))
      .Add(static_cast<int64_t>(level))
      .Add(start)
      .AddBlob(sums.Encode())
      .EndRow();
}

// Counts from the records over [start, start + the level's seconds), end left out: at level 1 with
// start 3600, records from 3600 up to but not at 7200.
BucketSums CountBucket(Database& database, LogKind log, size_t level, int64_t start) {
  BucketSums sums(SeriesOf(log).size());
  const auto seconds = static_cast<double>(kBucketSeconds[level]);
  ForEachRecord(
      database, log, {static_cast<double>(start), static_cast<double>(start) + seconds},
      [&sums](double time, const std::vector<double>& values) { sums.Add(time, values); });
  return sums;
}

}  // namespace

// Rounds down, negative times too: at level 0 (600 s), time 1250 gives 1200 and time -1 gives
// -600.
int64_t BucketStart(double time, size_t level) {
  const int64_t seconds = kBucketSeconds[level];
  return static_cast<int64_t>(std::floor(time / static_cast<double>(seconds))) * seconds;
}

// Creates the Change with empty sums of seriesCount series only when the key is new. The last_
// slot of the key's log and level holds the latest Change, so a run of records in one bucket skips
// the map search; the pointer survives inserts, as std::map never moves its elements.
ReducedDataChanges::Change& ReducedDataChanges::ChangeAt(const Key& key, size_t seriesCount) {
  auto& [start, cached] = last_[telemetry::IndexOf(key.log)][static_cast<size_t>(key.level)];
  if (cached != nullptr && start == key.start) return *cached;
  auto [at, added] = changes_.try_emplace(key);
  Change& change = at->second;
  if (added) change.added = BucketSums(seriesCount);
  start = key.start;
  cached = &change;
  return change;
}

void ReducedDataChanges::Add(LogKind log, double time, std::span<const double> values) {
  // The coarser levels take the finest buckets' sums when the changes are applied.
  ChangeAt({log, 0, BucketStart(time, 0)}, values.size()).added.Add(time, values);
}

// Only level-0 changes feed the coarser levels; keys inserted meanwhile leave the map's iterators
// valid and are skipped. The bucket at 7800 merges into the hour at 7200 and the day at 0.
void ReducedDataChanges::AddToCoarserLevels() {
  for (auto& [key, change] : changes_) {
    if (key.level != 0) continue;
    for (size_t level = 1; level < kBucketSeconds.size(); ++level) {
      const auto start = static_cast<double>(key.start);
      ChangeAt({key.log, static_cast<int>(level), BucketStart(start, level)},
               change.added.SeriesCount())
          .added.Merge(change.added);
    }
  }
}

// Removals are kept as the records themselves at every level, since each level's stored row must
// take them out on its own.
void ReducedDataChanges::Remove(LogKind log, double time, std::span<const double> values) {
  for (size_t level = 0; level < kBucketSeconds.size(); ++level) {
    ChangeAt({log, static_cast<int>(level), BucketStart(time, level)}, values.size())
        .removed.push_back({time, std::vector<double>(values.begin(), values.end())});
  }
}

std::vector<int64_t> ReducedDataChanges::Touched(LogKind log) const {
  std::vector<int64_t> starts;
  for (const auto& [key, change] : changes_) {
    if (key.log == log && key.level == 0) starts.push_back(key.start);
  }
  return starts;
}

void ReducedDataChanges::Apply(Database& database) {
  AddToCoarserLevels();
  // The rows of each log and level are read in one look over the span the file touched.
  auto read = database.Prepare(
      "SELECT start_time, stats FROM buckets WHERE log = ? AND level = ? AND start_time >= ? AND "
      "start_time <= ?");
  RowBatch upsert = BucketWrites(database);
  auto drop =
      database.Prepare("DELETE FROM buckets WHERE log = ? AND level = ? AND start_time = ?");
  std::map<int64_t, std::string> stored;
  // Map order is log, level, then start, so one group is [group, groupEnd) and its first and last
  // starts bound a single range read.
  for (auto group = changes_.begin(); group != changes_.end();) {
    auto groupEnd = group;
    while (groupEnd != changes_.end() && groupEnd->first.log == group->first.log &&
           groupEnd->first.level == group->first.level) {
      ++groupEnd;
    }
    const int64_t last = std::prev(groupEnd)->first.start;
    stored.clear();
    read->Reset();
    read->Bind(1, static_cast<int64_t>(group->first.log));
    read->Bind(2, static_cast<int64_t>(group->first.level));
    read->Bind(3, group->first.start);
    read->Bind(4, last);
    while (read->Step()) {
      const int64_t start = read->Integer(0);
      // Rows in the span without a change are skipped: with changed starts 0 and 6000, rows 0 to
      // 6000 are read and two kept.
      if (changes_.contains({group->first.log, group->first.level, start})) {
        stored.emplace(start, read->Bytes(1));
      }
    }
    read->Reset();
    for (; group != groupEnd; ++group)
      ApplyTo(database, group->first, group->second, stored, upsert, *drop);
  }
  upsert.Flush();
  changes_.clear();
  last_ = {};
}

void ReducedDataChanges::ApplyTo(Database& database, const Key& key, const Change& change,
                                 const std::map<int64_t, std::string>& stored, RowBatch& upsert,
                                 Statement& drop) {
  const LogKind log = key.log;
  const size_t seriesCount = SeriesOf(log).size();
  const auto row = stored.find(key.start);
  BucketSums sums(seriesCount);
  // A bucket with no stored row starts from empty sums; a stored row that does not decode for this
  // series count makes the sums unknown.
  bool known = row == stored.end() || sums.Decode(row->second, seriesCount);
  for (const Removed& removed : change.removed)
    known = sums.Remove(removed.time, removed.values) && known;
  if (known) {
    sums.Merge(change.added);
  } else {
    // The file's own records are in the frames already: counting the bucket takes them in.
    sums = CountBucket(database, log, static_cast<size_t>(key.level), key.start);
  }
  // A bucket left with no records loses its row; the delete runs at once, while the upserts wait
  // in the batch.
  if (sums.Empty()) {
    drop.Reset();
    drop.Bind(1, static_cast<int64_t>(LogNumber(key.log)));
    drop.Bind(2, static_cast<int64_t>(key.level));
    drop.Bind(3, key.start);
    drop.Step();
    return;
  }
  WriteRow(upsert, LogNumber(key.log), key.level, key.start, sums);
}

void RebuildReducedData(Database& database) {
  database.Execute("DELETE FROM buckets");
  RowBatch upsert = BucketWrites(database);
  for (const telemetry::LogType& type : telemetry::LogTypes()) {
    const LogKind kind = type.kind;
    const size_t seriesCount = SeriesOf(kind).size();
    // Records come in time order, so each level has one open bucket at a time. The rows are
    // written once the records are read: a server streams the records meanwhile.
    struct Row {
      int level = 0;
      int64_t start = 0;
      BucketSums sums;
    };
    std::vector<Row> rows;
    std::array<size_t, kBucketSeconds.size()> open;
    // SIZE_MAX marks a level with no open bucket yet, so a log's first record opens one at each
    // level.
    open.fill(SIZE_MAX);
    ForEachRecord(database, kind, {-INFINITY, INFINITY},
                  [&](double time, const std::vector<double>& values) {
                    for (size_t level = 0; level < open.size(); ++level) {
                      const int64_t start = BucketStart(time, level);
                      // Records arrive in time order, so a bucket once left is never met again and
                      // a changed start opens a new row.
                      if (open[level] == SIZE_MAX || rows[open[level]].start != start) {
                        open[level] = rows.size();
                        rows.push_back({static_cast<int>(level), start, BucketSums(seriesCount)});
                      }
                      rows[open[level]].sums.Add(time, values);
                    }
                  });
    for (Row& row : rows) WriteRow(upsert, LogNumber(kind), row.level, row.start, row.sums);
  }
  upsert.Flush();
}

namespace {

std::string SeriesLayout() {
  std::string layout;
  for (const telemetry::LogType& type : telemetry::LogTypes())
    layout += SeriesLayoutText(type.kind) + "\n";
  return layout;
}

}  // namespace

// A missing 'series' value counts as not kept, as does any text differing from the current layout.
bool SeriesLayoutKept(Database& database) {
  auto stored = database.Prepare("SELECT value FROM archive_info WHERE key = 'series'");
  return stored->Step() && stored->Bytes(0) == SeriesLayout();
}

void KeepSeriesLayout(Database& database) {
  if (SeriesLayoutKept(database)) return;
  const std::string layout = SeriesLayout();
  RebuildReducedData(database);
  auto keep = database.Prepare(
      "INSERT INTO archive_info (key, value) VALUES ('series', ?) "
      "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  keep->Bind(1, layout);
  keep->Step();
}

}  // namespace archive
