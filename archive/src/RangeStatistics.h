#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "RecordScan.h"
#include "telemetry/ExactStatistics.h"

namespace archive {

// A part of a range: the whole buckets of a level in [from, to) (both bucket starts), or, at
// level kRecords, the records of a stretch that covers only part of a bucket.
struct RangePart {
  static constexpr int kRecords = -1;
  int level = kRecords;
  TimeRange range;
};

// A range as whole buckets, the coarsest that fit first (days, then hours, then 10 minutes), and
// the records at either edge that fill only part of a 10-minute bucket. Every time of the range
// lies in exactly one part.
std::vector<RangePart> SplitRange(const TimeRange& range);

// A series' exact statistics over a range: the whole buckets' sums as stored, the edges from
// their records. addBuckets(level, from, to, sums) adds the rows of the level whose starts lie in
// [from, to); addRecords(range, sums) the records of a stretch.
using AddBuckets =
    std::function<void(size_t level, int64_t from, int64_t to, telemetry::ExactStatistics& sums)>;
using AddRecords = std::function<void(const TimeRange& range, telemetry::ExactStatistics& sums)>;
telemetry::ExactStatistics RangeStatistics(const TimeRange& range, const AddBuckets& addBuckets,
                                           const AddRecords& addRecords);

}  // namespace archive
