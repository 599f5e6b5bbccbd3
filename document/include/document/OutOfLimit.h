#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/Limits.h"
#include "telemetry/TelemetryStore.h"

namespace document {

// How the real-time fields of a record that have limits stand. A field without a value (an
// empty column) has no state.
std::map<int, config::LimitState> RecordLimitStates(const telemetry::RealtimeRecord& record,
                                                    const config::Limits& limits);

// A computed channel of the real-time log with limits: its values by slot (slot s at [s - 1],
// NaN for a record without a value, which has no state).
struct LimitedChannel {
  std::string name;
  const config::FieldLimits* limits;
  std::span<const double> values;
};

// A real-time record with fields or channels outside their limits.
struct OutOfLimitRecord {
  int slot;
  std::map<int, config::LimitState> fields;                          // only those outside
  std::vector<std::pair<std::string, config::LimitState>> channels;  // in the channels' order
};

// Whether each stored real-time record has a field or a channel outside its limits: the flags of
// records first.. replaced by those of the records stored now, the earlier ones kept.
void AppendOutOfLimitFlags(const telemetry::TelemetryStore& store, const config::Limits& limits,
                           int first, std::vector<char>& flags,
                           std::span<const LimitedChannel> channels = {});

// The nearest record after slot `from` (step 1) or before it (step -1) whose flag is set, with
// its fields and channels outside their limits.
std::optional<OutOfLimitRecord> FindOutOfLimitRecord(const telemetry::TelemetryStore& store,
                                                     const config::Limits& limits,
                                                     const std::vector<char>& flags, int from,
                                                     int step,
                                                     std::span<const LimitedChannel> channels = {});

// "Record 17: PanelVoltX alarm, BattTemp0 warning, PanelPowerX warning".
std::string OutOfLimitText(const OutOfLimitRecord& record);

}  // namespace document
