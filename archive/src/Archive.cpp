#include "archive/Archive.h"

#include <algorithm>
#include <cmath>

#include "archive/Connection.h"

#include "EntryValues.h"
#include "PassSegments.h"
#include "RangeStatistics.h"
#include "RecordScan.h"
#include "ReducedData.h"
#include "Schema.h"
#include "SeriesLayout.h"
#include "telemetry/LogTypes.h"

namespace archive {

using telemetry::LogKind;

Archive::Archive(std::unique_ptr<Database> database) : database_(std::move(database)) {
  PrepareSchema(*database_);
}

Archive::~Archive() = default;

std::unique_ptr<Archive> Archive::OpenSqlite(const std::string& path) {
  return std::make_unique<Archive>(OpenSqliteDatabase(path));
}

std::unique_ptr<Database> OpenDatabase(const std::string& target) {
  return KindOf(target) == ArchiveKind::PostgresServer ? OpenPostgresDatabase(target)
                                                       : OpenSqliteDatabase(target);
}

std::unique_ptr<Archive> Archive::Open(const std::string& target) {
  return std::make_unique<Archive>(OpenDatabase(target));
}

bool Archive::MayImport() {
  if (database_->ReadOnly()) return false;
  const std::string_view check = database_->SqlDialect().mayImport;
  if (check.empty()) return true;
  auto may = database_->Prepare(check);
  return may->Step() && may->Integer(0) != 0;
}

std::vector<Pass> Archive::Passes(double passGap) { return ListPasses(*database_, passGap); }

std::optional<std::pair<double, double>> Archive::Span(LogKind log) {
  // One aggregate a query: each is then one step along the time index, not a scan.
  std::unique_ptr<Statement> span;
  if (telemetry::TypeOf(log).layout == telemetry::RecordLayout::Frame) {
    span =
        database_->Prepare("SELECT (SELECT MIN(time) FROM frames), (SELECT MAX(time) FROM frames)");
  } else {
    span = database_->Prepare(
        "SELECT (SELECT MIN(time) FROM entries WHERE kind = ?), "
        "(SELECT MAX(time) FROM entries WHERE kind = ?)");
    span->Bind(1, static_cast<int64_t>(LogNumber(log)));
    span->Bind(2, static_cast<int64_t>(LogNumber(log)));
  }
  if (!span->Step() || span->IsNull(0)) return std::nullopt;
  return std::pair(span->Real(0), span->Real(1));
}

std::optional<SeriesDescription> Archive::Describe(std::string_view series) {
  const std::optional<SeriesPlace> place = FindSeries(series);
  if (!place) return std::nullopt;
  return SeriesDescription{
      place->log, std::string(SeriesOf(place->log)[static_cast<size_t>(place->position)]->unit),
      false};
}

std::vector<Bucket> Archive::Buckets(std::string_view series, double from, double to,
                                     int maxBuckets) {
  const std::optional<SeriesPlace> place = FindSeries(series);
  if (!place || !(to > from)) return {};
  size_t level = 0;
  while (level + 1 < kBucketSeconds.size() &&
         (to - from) / static_cast<double>(kBucketSeconds[level]) > maxBuckets) {
    ++level;
  }
  // Only the series' own figures cross from the database.
  auto rows = database_->Prepare(
      "SELECT start_time, substr(stats, ?, ?) FROM buckets WHERE log = ? AND level = ? AND "
      "start_time >= ? AND start_time < ? ORDER BY start_time");
  rows->Bind(1, static_cast<int64_t>(static_cast<size_t>(place->position) * kFiguresBytes + 1));
  rows->Bind(2, static_cast<int64_t>(kFiguresBytes));
  rows->Bind(3, static_cast<int64_t>(LogNumber(place->log)));
  rows->Bind(4, static_cast<int64_t>(level));
  rows->Bind(5, BucketStart(from, level));
  // start_time counts whole seconds: below to is below to rounded up.
  rows->Bind(6, static_cast<int64_t>(std::clamp(std::ceil(to), -9e18, 9e18)));
  std::vector<Bucket> buckets;
  const auto seconds = static_cast<double>(kBucketSeconds[level]);
  while (rows->Step()) {
    const SeriesFigures stats = DecodeFigures(rows->Bytes(1));
    if (stats.count <= 0) continue;
    buckets.push_back({static_cast<double>(rows->Integer(0)), seconds,
                       static_cast<int64_t>(stats.count), stats.minimum, stats.maximum,
                       stats.sum / stats.count});
  }
  return buckets;
}

std::vector<Sample> Archive::Records(std::string_view series, double from, double to) {
  const std::optional<SeriesPlace> place = FindSeries(series);
  if (!place) return {};
  std::vector<Sample> samples;
  const auto position = static_cast<size_t>(place->position);
  ForEachRecord(*database_, place->log, {from, to, true},
                [&](double time, const std::vector<double>& values) {
                  samples.push_back({time, values[position]});
                });
  return samples;
}

telemetry::StatisticsFigures Archive::Statistics(std::string_view series, double from, double to) {
  const std::optional<SeriesPlace> place = FindSeries(series);
  if (!place) return {};
  const auto position = static_cast<size_t>(place->position);
  const size_t seriesCount = SeriesOf(place->log).size();
  auto rows = database_->Prepare(
      "SELECT stats FROM buckets WHERE log = ? AND level = ? AND start_time >= ? AND "
      "start_time < ?");
  BucketSums bucket;
  const AddBuckets addBuckets = [&](size_t level, int64_t first, int64_t end,
                                    telemetry::ExactStatistics& sums) {
    rows->Reset();
    rows->Bind(1, static_cast<int64_t>(LogNumber(place->log)));
    rows->Bind(2, static_cast<int64_t>(level));
    rows->Bind(3, first);
    rows->Bind(4, end);
    while (rows->Step()) {
      if (!bucket.Decode(rows->Bytes(0), seriesCount)) {
        throw DatabaseError("the archive holds a row of reduced data it cannot read");
      }
      sums.Merge(bucket.Statistics(position));
    }
  };
  const AddRecords addRecords = [&](const TimeRange& range, telemetry::ExactStatistics& sums) {
    ForEachRecord(
        *database_, place->log, range,
        [&](double time, const std::vector<double>& values) { sums.Add(time, values[position]); });
  };
  return RangeStatistics({from, to, true}, addBuckets, addRecords).Figures();
}

std::vector<std::string> Archive::FrameLines(double from, double to) {
  auto frames = database_->Prepare(
      "SELECT line FROM frames WHERE time >= ? AND time <= ? ORDER BY time, line");
  frames->Bind(1, from);
  frames->Bind(2, to);
  std::vector<std::string> lines;
  while (frames->Step()) lines.emplace_back(frames->Bytes(0));
  return lines;
}

std::vector<ArchivedEntry> Archive::Entries(LogKind log, double from, double to) {
  auto entries = database_->Prepare(
      "SELECT time_label, vals FROM entries WHERE kind = ? AND time >= ? AND time <= ? "
      "ORDER BY time, time_label, vals");
  entries->Bind(1, static_cast<int64_t>(LogNumber(log)));
  entries->Bind(2, from);
  entries->Bind(3, to);
  std::vector<ArchivedEntry> list;
  while (entries->Step()) {
    ArchivedEntry& entry = list.emplace_back();
    entry.timeLabel = std::string(entries->Bytes(0));
    DecodeEntryValues(entries->Bytes(1), entry.values);
  }
  return list;
}

ArchiveTotals Archive::Totals() {
  auto count = [this](std::string_view sql) {
    auto statement = database_->Prepare(sql);
    statement->Step();
    return statement->Integer(0);
  };
  return {count("SELECT COUNT(*) FROM frames"), count("SELECT COUNT(*) FROM sightings"),
          count("SELECT COUNT(*) FROM entries WHERE kind = 1"),
          count("SELECT COUNT(*) FROM entries WHERE kind = 2"),
          count("SELECT COUNT(*) FROM files")};
}

}  // namespace archive
