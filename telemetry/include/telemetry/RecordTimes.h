#pragma once

#include <optional>
#include <span>
#include <vector>

#include "telemetry/LogKind.h"
#include "telemetry/TelemetryStore.h"

namespace telemetry {

// The UTC time in seconds of every stored record of a log, slot 1 first: real-time records by
// their column 2, WOD and HRD records by their time label. NaN where the time cannot be read.
std::vector<double> RecordTimes(const TelemetryStore& store, LogKind log);
// The same kept up to date: times of slots first.. replaced by those stored now (the earlier
// ones kept, the vector cut or grown to the stored count).
void AppendRecordTimes(const TelemetryStore& store, LogKind log, int first,
                       std::vector<double>& times);
// The same for one slot.
std::optional<double> RecordTime(const TelemetryStore& store, LogKind log, int slot);

// A line through records breaks where the step to the next record in time is more than this
// many times the log's median step: two passes an orbit apart are never joined.
inline constexpr double kGapFactor = 3.0;

// Records in time order and where a line through them breaks.
struct TimeOrder {
  std::vector<int> order;      // indices of the times that are numbers, by time (stable)
  std::vector<size_t> breaks;  // positions in order before which a line breaks
  double medianStep = 0.0;     // median of the positive steps; 0 when there is none
  int leftOut = 0;             // times that are NaN
};

// Orders the times and finds the gaps by the median step.
TimeOrder OrderByTime(std::span<const double> times);

// The median of the positive steps between neighbours of sorted times; 0 when there is none.
double MedianStep(std::span<const double> sortedTimes);

}  // namespace telemetry
