#include "RangeStatistics.h"

#include <algorithm>
#include <cmath>

#include "ReducedData.h"

namespace archive {
namespace {

// Times lie far inside this; bucket starts beyond it would not fit the database's integers.
constexpr double kFarthest = 1e13;

void Split(const TimeRange& range, int level, std::vector<RangePart>& parts) {
  if (range.Empty()) return;
  if (level < 0) {
    parts.push_back({RangePart::kRecords, range});
    return;
  }
  const auto seconds = static_cast<double>(kBucketSeconds[static_cast<size_t>(level)]);
  // The buckets [first, end) lie wholly inside; end <= to, so a record at an included end
  // belongs to the right edge.
  const double first = std::ceil(range.from / seconds) * seconds;
  const double end = std::floor(range.to / seconds) * seconds;
  if (!(first < end)) return Split(range, level - 1, parts);
  Split({range.from, first, false}, level - 1, parts);
  parts.push_back({level, {first, end, false}});
  Split({end, range.to, range.endIncluded}, level - 1, parts);
}

}  // namespace

std::vector<RangePart> SplitRange(const TimeRange& range) {
  const TimeRange bounded{std::max(range.from, -kFarthest), std::min(range.to, kFarthest),
                          range.endIncluded};
  std::vector<RangePart> parts;
  Split(bounded, static_cast<int>(kBucketSeconds.size()) - 1, parts);
  return parts;
}

telemetry::ExactStatistics RangeStatistics(const TimeRange& range, const AddBuckets& addBuckets,
                                           const AddRecords& addRecords) {
  telemetry::ExactStatistics sums;
  for (const RangePart& part : SplitRange(range)) {
    if (part.level == RangePart::kRecords) {
      addRecords(part.range, sums);
    } else {
      addBuckets(static_cast<size_t>(part.level), static_cast<int64_t>(part.range.from),
                 static_cast<int64_t>(part.range.to), sums);
    }
  }
  return sums;
}

}  // namespace archive
