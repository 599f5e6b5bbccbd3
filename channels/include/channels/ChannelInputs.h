#pragma once

#include <span>

#include "telemetry/FieldCatalogue.h"
#include "telemetry/LogKind.h"

namespace channels {

// Where channels read their inputs: a field's values and the records' times of a run of slots,
// so that the engine never needs to know how records are stored.
class ChannelInputs {
 public:
  virtual ~ChannelInputs() = default;
  // The values of field for slots first, first + 1, ... (out.size() of them); NaN where the
  // record holds no number.
  virtual void FieldValues(const telemetry::FieldEntry& field, int first,
                           std::span<double> out) const = 0;
  // The UTC seconds of the log's records for the same run of slots; NaN where a record's time
  // cannot be read.
  virtual void RecordTimes(telemetry::LogKind log, int first, std::span<double> out) const = 0;
};

}  // namespace channels
