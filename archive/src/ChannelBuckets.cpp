/*
 * Keeps each computed channel's reduced data in channel_buckets, one row per channel, level and
 * bucket start, from 10-minute buckets up to days. DeriveChannelBuckets walks each log day by day
 * for channels whose derived_until lags, rewrites every level of a day in one transaction and then
 * moves derived_until on. UpdateChannelBuckets runs within an import: it recounts the touched
 * 10-minute buckets from the records and rebuilds their hours and days from the finer rows. Both
 * paths sum values from ForEachChannelRecord with BucketSums, and derived_until tells the update
 * which rows it may write.
 */
#include "ChannelBuckets.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

#include "ArchiveChannels.h"
#include "BucketSums.h"
#include "ChannelRecords.h"
#include "ReducedData.h"
#include "SeriesLayout.h"
#include "telemetry/LogTypes.h"

namespace archive {
namespace {

using telemetry::LogKind;

// The coarsest level's span, which the derivation treats as one day of records.
constexpr int64_t kDay = kBucketSeconds.back();

bool IsFrameLog(LogKind log) {
  return telemetry::TypeOf(log).layout == telemetry::RecordLayout::Frame;
}

// The times of the first count records of a log from a time on.
std::vector<double> RecordTimesFrom(Database& database, LogKind log, double from, size_t count) {
  std::unique_ptr<Statement> rows;
  // Frame logs are read from frames, the others from entries under the log's number. The ORDER BY
  // sorts records of equal time by further columns, so LIMIT cuts the list the same way each time.
  if (IsFrameLog(log)) {
    rows = database.Prepare("SELECT time FROM frames WHERE time >= ? ORDER BY time, line LIMIT ?");
    rows->Bind(1, from);
    rows->Bind(2, static_cast<int64_t>(count));
  } else {
    rows = database.Prepare(
        "SELECT time FROM entries WHERE kind = ? AND time >= ? "
        "ORDER BY time, time_label, vals LIMIT ?");
    rows->Bind(1, static_cast<int64_t>(LogNumber(log)));
    rows->Bind(2, from);
    rows->Bind(3, static_cast<int64_t>(count));
  }
  std::vector<double> times;
  while (rows->Step()) times.push_back(rows->Real(0));
  return times;
}

std::optional<double> FirstRecordFrom(Database& database, LogKind log, double from) {
  const std::vector<double> first = RecordTimesFrom(database, log, from, 1);
  if (first.empty()) return std::nullopt;
  return first.front();
}

// A channel's rows of reduced data.
class ChannelRows {
 public:
  // Each statement is prepared once, so Write and SumFiner can reuse it for many rows, resetting
  // it before every bind.
  explicit ChannelRows(Database& database)
      : upsert_(
            database.Prepare("INSERT INTO channel_buckets (channel_id, level, start_time, stats) "
                             "VALUES (?, ?, ?, ?) ON CONFLICT (channel_id, level, start_time) "
                             "DO UPDATE SET stats = excluded.stats")),
        drop_(database.Prepare(
            "DELETE FROM channel_buckets WHERE channel_id = ? AND level = ? AND start_time = ?")),
        finer_(database.Prepare(
            "SELECT stats FROM channel_buckets WHERE channel_id = ? AND level = ? AND "
            "start_time >= ? AND start_time < ?")) {}

  void Write(int64_t channel, size_t level, int64_t start, const BucketSums& sums) {
    // An empty bucket deletes its row instead of writing one, so a bucket whose records are all
    // gone leaves no row behind.
    Statement& statement = sums.Empty() ? *drop_ : *upsert_;
    statement.Reset();
    statement.Bind(1, channel);
    statement.Bind(2, static_cast<int64_t>(level));
    statement.Bind(3, start);
    if (!sums.Empty()) statement.BindBlob(4, sums.Encode());
    statement.Step();
  }

  // A coarser bucket as the sum of the finer rows it holds.
  void SumFiner(int64_t channel, size_t level, int64_t start) {
    // level must be 1 or more. The finer rows are those at level − 1 with a start in [start, start
    // + this level's span). Rows that fail to decode are passed over; with no finer rows the total
    // stays empty and Write drops the coarse row.
    BucketSums total(1);
    BucketSums row;
    finer_->Reset();
    finer_->Bind(1, channel);
    finer_->Bind(2, static_cast<int64_t>(level - 1));
    finer_->Bind(3, start);
    finer_->Bind(4, start + kBucketSeconds[level]);
    while (finer_->Step()) {
      if (row.Decode(finer_->Bytes(0), 1)) total.Merge(row);
    }
    // Resetting again ends the read of the finer rows before the coarse row is written.
    finer_->Reset();
    Write(channel, level, start, total);
  }

 private:
  std::unique_ptr<Statement> upsert_, drop_, finer_;
};

// The sums of each listed channel over each bucket of a level that its records reach.
using ChannelSums = std::map<int64_t, std::vector<BucketSums>>;

void AddRecord(ChannelSums& sums, int64_t start, size_t channelCount, double time,
               const channels::ChannelValues& values, const std::vector<StoredChannel>& listed,
               int slot) {
  // A start seen for the first time gets one single-series BucketSums per listed channel, in the
  // order of listed.
  auto [at, added] = sums.try_emplace(start);
  if (added) at->second.assign(channelCount, BucketSums(1));
  for (size_t c = 0; c < listed.size(); ++c) {
    // slot counts from 1, so slot 1 reads the first value the channel has for this record.
    const double value = values.Of(listed[c].index)[static_cast<size_t>(slot - 1)];
    at->second[c].Add(time, std::span<const double>(&value, 1));
  }
}

// Runs of consecutive 10-minute buckets, as [first start, end).
std::vector<std::pair<int64_t, int64_t>> Runs(const std::set<int64_t>& starts) {
  // The starts are 10-minute bucket starts. With 600-second steps, starts 0, 600 and 1800 give [0,
  // 1200) and [1800, 2400); because the set is sorted, each start can only extend the last run.
  std::vector<std::pair<int64_t, int64_t>> runs;
  const int64_t step = kBucketSeconds.front();
  for (const int64_t start : starts) {
    if (!runs.empty() && runs.back().second == start) {
      runs.back().second = start + step;
    } else {
      runs.emplace_back(start, start + step);
    }
  }
  return runs;
}

// Every level's buckets of one day, for the channels listed, from the day's records.
void DeriveDay(Database& database, const ArchiveChannels& channels, LogKind log,
               const std::vector<StoredChannel>& listed, int64_t day) {
  // Each level has its own map from bucket start to sums, so one pass over the day's records fills
  // every level.
  std::array<ChannelSums, kBucketSeconds.size()> sums;
  ForEachChannelRecord(database, channels, log,
                       {static_cast<double>(day), static_cast<double>(day + kDay)},
                       [&](double time, const channels::ChannelValues& values, int slot) {
                         for (size_t level = 0; level < sums.size(); ++level) {
                           AddRecord(sums[level], BucketStart(time, level), listed.size(), time,
                                     values, listed, slot);
                         }
                       });
  // Every row of the channel starting within the day is deleted first, at all levels, because only
  // buckets that have records are written again.
  auto clear = database.Prepare(
      "DELETE FROM channel_buckets WHERE channel_id = ? AND start_time >= ? AND start_time < ?");
  ChannelRows rows(database);
  for (size_t c = 0; c < listed.size(); ++c) {
    clear->Reset();
    clear->Bind(1, listed[c].id);
    clear->Bind(2, day);
    clear->Bind(3, day + kDay);
    clear->Step();
    for (size_t level = 0; level < sums.size(); ++level) {
      for (const auto& [start, buckets] : sums[level]) {
        rows.Write(listed[c].id, level, start, buckets[c]);
      }
    }
  }
}

void SetDerivedUntil(Database& database, const std::vector<StoredChannel>& listed, int64_t until) {
  // The derived_until < ? condition only moves a channel's mark forward, never back over days
  // already derived.
  auto update =
      database.Prepare("UPDATE channels SET derived_until = ? WHERE id = ? AND derived_until < ?");
  for (const StoredChannel& channel : listed) {
    update->Reset();
    update->Bind(1, until);
    update->Bind(2, channel.id);
    update->Bind(3, until);
    update->Step();
  }
}

void TakeWriterTurn(Database& database) {
  // Runs the dialect's statement for taking the writer's turn, when the dialect has one.
  const std::string_view turn = database.SqlDialect().writerTurn;
  if (!turn.empty()) database.Execute(turn);
}

std::optional<double> LastRecordTime(Database& database, LogKind log) {
  auto last = IsFrameLog(log) ? database.Prepare(
                                    "SELECT time FROM frames WHERE time IS NOT NULL "
                                    "ORDER BY time DESC LIMIT 1")
                              : database.Prepare(
                                    "SELECT time FROM entries WHERE kind = ? AND time IS NOT NULL "
                                    "ORDER BY time DESC LIMIT 1");
  if (!IsFrameLog(log)) last->Bind(1, static_cast<int64_t>(LogNumber(log)));
  if (!last->Step()) return std::nullopt;
  return last->Real(0);
}

// One log's channels not yet derived, day by day from the earliest derived_until among them;
// progress(share of the days done). False when stopped.
bool DeriveLog(Database& database, const ArchiveChannels& channels, LogKind log,
               std::vector<StoredChannel> pending, const std::function<void(double)>& progress,
               const std::atomic<bool>* stop) {
  constexpr size_t kDayLevel = kBucketSeconds.size() - 1;
  // Starts from the earliest derived_until among the pending channels, which is kNothingDerived
  // for a new one. It then moves up to the day that holds the first record from there, so empty
  // stretches before it are not walked.
  int64_t day = kDerivedThroughout;
  for (const StoredChannel& channel : pending) day = std::min(day, channel.derivedUntil);
  const std::optional<double> first = FirstRecordFrom(database, log, static_cast<double>(day));
  const std::optional<double> last = LastRecordTime(database, log);
  if (first) day = std::max(day, BucketStart(*first, kDayLevel));
  const double origin = static_cast<double>(day);
  // span is at least 1, so a log with no records or a single instant gives no division by zero.
  // With the last record two and a half days after origin, progress after the first day is 1 / 2.5
  // = 0.4.
  const double span = last ? std::max(*last - origin, 1.0) : 1.0;
  while (true) {
    // stop is checked only here, between days, so every day begun is committed before the
    // derivation returns false.
    if (stop != nullptr && stop->load()) return false;
    WriteTransaction transaction(database);
    TakeWriterTurn(database);
    // The next day with records. None: the channels are derived, and imports keep them so (an
    // import waits for this transaction, so none comes between the look and the mark).
    const std::optional<double> next = FirstRecordFrom(database, log, static_cast<double>(day));
    if (!next) {
      SetDerivedUntil(database, pending, kDerivedThroughout);
      transaction.Commit();
      return true;
    }
    // Days without records are skipped: day jumps to the start of the day holding the next record.
    day = BucketStart(*next, kDayLevel);
    std::vector<StoredChannel> due;
    // Only channels whose derived_until has not passed this day are derived, so a channel that is
    // further along keeps its rows.
    for (const StoredChannel& channel : pending) {
      if (channel.derivedUntil <= day) due.push_back(channel);
    }
    DeriveDay(database, channels, log, due, day);
    SetDerivedUntil(database, due, day + kDay);
    transaction.Commit();
    // The local copies follow the marks just committed, so the next day chooses its due channels
    // from them.
    for (StoredChannel& channel : pending) {
      channel.derivedUntil = std::max(channel.derivedUntil, day + kDay);
    }
    day += kDay;
    if (progress) progress(std::clamp((static_cast<double>(day) - origin) / span, 0.0, 1.0));
  }
}

}  // namespace

void UpdateChannelBuckets(Database& database, LogKind log, const std::vector<int64_t>& touched) {
  if (touched.empty()) return;
  const ArchiveChannels channels = ArchiveChannels::Read(database);
  std::vector<StoredChannel> live;
  // touched is not empty here. A channel whose derived_until is at or before the earliest touched
  // bucket is left to the derivation pass.
  const int64_t earliest = *std::min_element(touched.begin(), touched.end());
  for (const StoredChannel& channel : channels.Stored()) {
    if (channel.log == log && channel.derivedUntil > earliest) live.push_back(channel);
  }
  if (live.empty()) return;
  std::set<int64_t> buckets(touched.begin(), touched.end());
  // A record's delta or rate looks back into the buckets before it: the records after each run
  // of touched buckets take other values too.
  if (const size_t lookback = channels.Lookback(log); lookback > 0) {
    // For each run, the lookback records after its end have values that read the run's records, so
    // their 10-minute buckets join the set.
    for (const auto& [begin, end] : Runs(buckets)) {
      for (double time : RecordTimesFrom(database, log, static_cast<double>(end), lookback)) {
        buckets.insert(BucketStart(time, 0));
      }
    }
  }
  ChannelRows rows(database);
  std::set<int64_t> hours;
  for (const auto& [begin, end] : Runs(buckets)) {
    ChannelSums sums;
    for (int64_t start = begin; start < end; start += kBucketSeconds.front()) {
      // Every start of the run gets sums before any record is added. A bucket left with no records
      // therefore writes empty sums, and Write deletes its row.
      sums[start].assign(live.size(), BucketSums(1));
      hours.insert(BucketStart(static_cast<double>(start), 1));
    }
    ForEachChannelRecord(
        database, channels, log, {static_cast<double>(begin), static_cast<double>(end)},
        [&](double time, const channels::ChannelValues& values, int slot) {
          AddRecord(sums, BucketStart(time, 0), live.size(), time, values, live, slot);
        });
    for (const auto& [start, perChannel] : sums) {
      for (size_t c = 0; c < live.size(); ++c) {
        // Only rows before a channel's derived_until are written; later buckets are left for the
        // derivation pass.
        if (start < live[c].derivedUntil) rows.Write(live[c].id, 0, start, perChannel[c]);
      }
    }
  }
  std::set<int64_t> days;
  // Hours are rebuilt from the 10-minute rows written above, then days from those hours, so these
  // loops must run in this order.
  for (const int64_t hour : hours) {
    days.insert(BucketStart(static_cast<double>(hour), 2));
    for (const StoredChannel& channel : live) {
      if (hour < channel.derivedUntil) rows.SumFiner(channel.id, 1, hour);
    }
  }
  for (const int64_t day : days) {
    for (const StoredChannel& channel : live) {
      if (day < channel.derivedUntil) rows.SumFiner(channel.id, 2, day);
    }
  }
}

bool DeriveChannelBuckets(Database& database, const DerivationProgress& progress,
                          const std::atomic<bool>* stop) {
  const ArchiveChannels channels = ArchiveChannels::Read(database);
  std::vector<std::pair<LogKind, std::vector<StoredChannel>>> logs;
  for (const telemetry::LogType& type : telemetry::LogTypes()) {
    std::vector<StoredChannel> pending;
    for (const StoredChannel& channel : channels.Stored()) {
      // Channels are grouped by log in LogTypes order, and a channel already derived throughout is
      // left out.
      if (channel.log == type.kind && channel.derivedUntil < kDerivedThroughout) {
        pending.push_back(channel);
      }
    }
    if (!pending.empty()) logs.emplace_back(type.kind, std::move(pending));
  }
  for (size_t i = 0; i < logs.size(); ++i) {
    // Each log takes an equal share of progress: with two logs, the second log half done reports
    // (1 + 0.5) / 2 = 0.75.
    const auto share = [&](double done) {
      if (progress) progress((static_cast<double>(i) + done) / static_cast<double>(logs.size()));
    };
    // A stop ends the whole pass; logs not yet reached keep their derived_until for the next run.
    if (!DeriveLog(database, channels, logs[i].first, std::move(logs[i].second), share, stop)) {
      return false;
    }
  }
  if (progress) progress(1);
  return true;
}

}  // namespace archive
