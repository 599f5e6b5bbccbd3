// What the archive answers about one series: what it is, its buckets, its records and its exact
// statistics over a range.
#include <algorithm>
#include <cmath>

#include "BucketSums.h"
#include "RangeStatistics.h"
#include "ReducedData.h"
#include "SeriesSource.h"
#include "archive/Archive.h"

namespace archive {

// An unknown name gives nothing; a field or a computed channel is described by its log, its unit
// and whether it is a channel.
std::optional<SeriesDescription> Archive::Describe(std::string_view series) {
  const std::optional<SeriesSource> source = SeriesSource::Find(*database_, series);
  if (!source) return std::nullopt;
  return SeriesDescription{source->Log(), source->Unit(), source->IsChannel()};
}

std::vector<Bucket> Archive::Buckets(std::string_view series, double from, double to,
                                     int maxBuckets) {
  // An empty or reversed range, or a NaN bound, gives no buckets.
  if (!(to > from)) return {};
  const std::optional<SeriesSource> source = SeriesSource::Find(*database_, series);
  if (!source) return {};
  size_t level = 0;
  // The level taken is the first whose buckets split the range into at most maxBuckets, else the
  // coarsest. For example, were the first two levels 10 s and 60 s, a range of 3,600 s with
  // maxBuckets 100 passes over the first (360 buckets) and stops at the second (60).
  while (level + 1 < kBucketSeconds.size() &&
         (to - from) / static_cast<double>(kBucketSeconds[level]) > maxBuckets) {
    ++level;
  }
  // Only the series' own figures cross from the database. The bucket that holds from counts.
  const std::string figures = "substr(stats, " +
                              std::to_string(source->Position() * kFiguresBytes + 1) + ", " +
                              std::to_string(kFiguresBytes) + ")";
  // SQL's substr counts bytes from 1, hence the +1 on the series' offset. The cut-out figures
  // arrive as column 1 and are decoded on their own.
  auto rows = database_->Prepare(source->RowsQuery(
      "start_time, " + figures, "start_time >= ? AND start_time < ? ORDER BY start_time"));
  source->BindOwner(*rows);
  rows->Bind(2, static_cast<int64_t>(level));
  // BucketStart moves from back to the start of its bucket. The floor of -1e15 keeps an infinite
  // or huge negative from inside the integer range.
  rows->Bind(3, BucketStart(std::max(from, -1e15), level));
  // start_time counts whole seconds: below to is below to rounded up.
  rows->Bind(4, static_cast<int64_t>(std::clamp(std::ceil(to), -9e15, 9e15)));
  std::vector<Bucket> buckets;
  const auto seconds = static_cast<double>(kBucketSeconds[level]);
  while (rows->Step()) {
    const SeriesFigures stats = DecodeFigures(rows->Bytes(1));
    // A bucket where the series has no value is left out, which also keeps the mean from dividing
    // by zero.
    if (stats.count <= 0) continue;
    buckets.push_back({static_cast<double>(rows->Integer(0)), seconds,
                       static_cast<int64_t>(stats.count), stats.minimum, stats.maximum,
                       stats.sum / stats.count});
  }
  return buckets;
}

std::vector<Sample> Archive::Records(std::string_view series, double from, double to) {
  const std::optional<SeriesSource> source = SeriesSource::Find(*database_, series);
  if (!source) return {};
  std::vector<Sample> samples;
  // Samples come in the archive's order, with NaN kept where a record has no value.
  source->ForEachValue(*database_, {from, to, true}, [&](double time, double value) {
    samples.push_back({time, value});
  });
  return samples;
}

telemetry::StatisticsFigures Archive::Statistics(std::string_view series, double from, double to) {
  const std::optional<SeriesSource> source = SeriesSource::Find(*database_, series);
  if (!source) return {};
  // Prepared once; addBuckets resets and rebinds it for each level and span that RangeStatistics
  // asks for.
  auto rows = database_->Prepare(source->RowsQuery("stats", "start_time >= ? AND start_time < ?"));
  BucketSums bucket;
  const AddBuckets addBuckets = [&](size_t level, int64_t first, int64_t end,
                                    telemetry::ExactStatistics& sums) {
    rows->Reset();
    source->BindOwner(*rows);
    rows->Bind(2, static_cast<int64_t>(level));
    rows->Bind(3, first);
    rows->Bind(4, end);
    while (rows->Step()) {
      // The row is decoded with all of its owner's series. A row that does not decode stops the
      // whole answer with an error instead of being skipped.
      if (!bucket.Decode(rows->Bytes(0), source->SeriesCount())) {
        throw DatabaseError("the archive holds a row of reduced data it cannot read");
      }
      sums.Merge(bucket.Statistics(source->Position()));
    }
  };
  const AddRecords addRecords = [&](const TimeRange& range, telemetry::ExactStatistics& sums) {
    source->ForEachValue(*database_, range,
                         [&](double time, double value) { sums.Add(time, value); });
  };
  // Buckets hold a channel only where it is derived; after that, its records count.
  const auto derived = static_cast<double>(source->DerivedUntil());
  telemetry::ExactStatistics sums =
      RangeStatistics({from, std::min(to, derived), to < derived}, addBuckets, addRecords);
  if (derived <= to) addRecords({std::max(from, derived), to, true}, sums);
  return sums.Figures();
}

}  // namespace archive
