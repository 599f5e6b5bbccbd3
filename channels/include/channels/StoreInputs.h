#pragma once

#include "channels/ChannelInputs.h"
#include "telemetry/TelemetryStore.h"

namespace channels {

// Channel inputs read from the loaded tables. An empty real-time column is NaN here (a plain
// field chart reads it as 0); a slot outside the table is NaN.
class StoreInputs final : public ChannelInputs {
 public:
  explicit StoreInputs(const telemetry::TelemetryStore& store) : store_(store) {}
  void FieldValues(const telemetry::FieldEntry& field, int first,
                   std::span<double> out) const override;
  void RecordTimes(telemetry::LogKind log, int first, std::span<double> out) const override;

 private:
  const telemetry::TelemetryStore& store_;
};

}  // namespace channels
