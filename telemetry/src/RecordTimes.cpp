/*
 * Turns the stored records of a log into times and measures their spacing. A slot's time is column
 * 2 of a frame, or the time label of an entry, parsed as UTC. A slot with no time that parses
 * becomes NaN. OrderByTime leaves the NaNs out and orders the rest by time. It then marks a break
 * wherever the step between neighbours exceeds kGapFactor times the median positive step.
 */
#include "telemetry/RecordTimes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "telemetry/LogTypes.h"
#include "telemetry/UtcTime.h"

namespace telemetry {

std::optional<double> RecordTime(const TelemetryStore& store, LogKind log, int slot) {
  if (slot < 1 || slot > store.Capacity()) return std::nullopt;
  if (TypeOf(log).layout == RecordLayout::Frame) {
    return ParseUtcTime(store.Realtime(slot).Field(2));  // empty without a column 2
  }
  return ParseUtcTime(store.Entry(log, slot).TimeLabel);
}

std::vector<double> RecordTimes(const TelemetryStore& store, LogKind log) {
  std::vector<double> times;
  AppendRecordTimes(store, log, 1, times);
  return times;
}

void AppendRecordTimes(const TelemetryStore& store, LogKind log, int first,
                       std::vector<double>& times) {
  const int rows = store.StoredCount(log);
  // Times from slot first onward are cut, which keeps first - 1 entries. For example, a first of 5
  // keeps four entries, so that afterwards times[r - 1] is slot r.
  times.resize(static_cast<size_t>(std::max(0, first - 1)));
  times.reserve(static_cast<size_t>(std::max(0, rows)));
  for (int r = first; r <= rows; ++r) {
    times.push_back(RecordTime(store, log, r).value_or(std::numeric_limits<double>::quiet_NaN()));
  }
}

double MedianStep(std::span<const double> sortedTimes) {
  std::vector<double> steps;
  steps.reserve(sortedTimes.size());
  for (size_t i = 1; i < sortedTimes.size(); ++i) {
    const double step = sortedTimes[i] - sortedTimes[i - 1];
    // Steps of zero or less, such as repeated times, are left out of the median.
    if (step > 0) steps.push_back(step);
  }
  if (steps.empty()) return 0.0;
  const size_t middle = steps.size() / 2;
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(middle), steps.end());
  const double upper = steps[middle];
  if (steps.size() % 2 == 1) return upper;
  // For an even count, every element before middle is no larger than upper after nth_element, so
  // their maximum is the lower middle value. For example, steps 2, 4, 6, 8 give upper 6, lower 4
  // and a median of 5.
  const double lower = *std::max_element(steps.begin(), steps.begin() + static_cast<long>(middle));
  return (lower + upper) / 2;
}

TimeOrder OrderByTime(std::span<const double> times) {
  TimeOrder result;
  result.order.reserve(times.size());
  for (size_t i = 0; i < times.size(); ++i) {
    if (std::isnan(times[i])) {
      ++result.leftOut;
    } else {
      result.order.push_back(static_cast<int>(i));
    }
  }
  const auto earlier = [&times](int a, int b) { return times[a] < times[b]; };
  // A log is nearly always in time order already.
  if (!std::is_sorted(result.order.begin(), result.order.end(), earlier)) {
    // The sort is stable, so records with equal times keep their slot order.
    std::stable_sort(result.order.begin(), result.order.end(), earlier);
  }
  std::vector<double> sorted;
  sorted.reserve(result.order.size());
  for (int i : result.order) sorted.push_back(times[i]);
  result.medianStep = MedianStep(sorted);
  if (result.medianStep <= 0) return result;
  const double gap = kGapFactor * result.medianStep;
  for (size_t i = 1; i < sorted.size(); ++i) {
    // Each break is the position, within the time order, of the first record after a gap.
    if (sorted[i] - sorted[i - 1] > gap) result.breaks.push_back(i);
  }
  return result;
}

}  // namespace telemetry
