#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "config/Limits.h"
#include "document/OutOfLimit.h"
#include "telemetry/LogKind.h"
#include "telemetry/RecordTimes.h"
#include "telemetry/TelemetryStore.h"

namespace document {

struct DocumentChange;

// The UTC times of a log's stored records and their order.
struct LogTimes {
  std::vector<double> times;  // by slot from 1; NaN where a record has no readable time
  telemetry::TimeOrder order;
  // The oldest `dropped` records left, then the records from slot first on changed: their times
  // read again, the order found anew.
  void Update(const telemetry::TelemetryStore& store, telemetry::LogKind log, int first,
              int dropped = 0);
};

// What the document derives from its records besides the channels' values: each log's record
// times, the real-time records in eclipse and those outside their limits. Each is made when first
// asked for and from then on kept up to date by the document before it tells a change, so views
// read them as current whatever order they hear of the change in.
class DerivedRecords {
 public:
  explicit DerivedRecords(const telemetry::TelemetryStore& store) : store_(store) {}

  const LogTimes& Times(telemetry::LogKind log);
  // By real-time slot from 1: whether the satellite was in eclipse (InEclipse = 1).
  const std::vector<char>& Eclipse();
  // By real-time slot from 1: whether a field or channel with limits is outside them.
  const std::vector<char>& OutOfLimit(const config::Limits& limits,
                                      std::span<const LimitedChannel> channels);

  // Brings what is kept up to the records now stored (the channels' values first).
  void Apply(const DocumentChange& change, const config::Limits& limits,
             std::span<const LimitedChannel> channels);
  // The limits or the channels changed: the flags are found again when next asked for.
  void ForgetLimitFlags() { outOfLimit_.reset(); }

 private:
  const telemetry::TelemetryStore& store_;
  std::array<std::optional<LogTimes>, telemetry::kMaxLogTypes> times_;
  std::optional<std::vector<char>> eclipse_;
  std::optional<std::vector<char>> outOfLimit_;
};

}  // namespace document
