/*
 * Copies a store's field values and record times into arrays supplied by the caller, one element
 * per slot counting up from first. FieldValues gives NaN for slots outside 1 to Capacity and for a
 * field whose element is negative. Frame logs have their text parsed, with a blank column giving
 * NaN; other logs are read through FieldValue. RecordTimes gives NaN for a slot with no time.
 */
#include "channels/StoreInputs.h"

#include <limits>

#include "telemetry/FieldValues.h"
#include "telemetry/LogTypes.h"
#include "telemetry/NumericValue.h"
#include "telemetry/RecordTimes.h"

namespace channels {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

void StoreInputs::FieldValues(const telemetry::FieldEntry& field, int first,
                              std::span<double> out) const {
  const int capacity = store_.Capacity();
  // A frame's empty column has no value; a sibling's values are numbers as stored.
  const bool frames = telemetry::TypeOf(field.log).layout == telemetry::RecordLayout::Frame;
  for (size_t i = 0; i < out.size(); ++i) {
    const int slot = first + static_cast<int>(i);
    // With first = 0 and three outputs, slot 0 gives NaN and slots 1 and 2 are read.
    if (slot < 1 || slot > capacity || field.element < 0) {
      out[i] = kNaN;
    } else if (frames) {
      const std::string_view text = store_.Realtime(slot).Field(field.element);
      // A column of only blanks and tabs counts as empty.
      out[i] = IsBlank(text) ? kNaN : telemetry::NumericValue(text);
    } else {
      out[i] = telemetry::FieldValue(store_, field, slot);
    }
  }
}

void StoreInputs::RecordTimes(telemetry::LogKind log, int first, std::span<double> out) const {
  for (size_t i = 0; i < out.size(); ++i) {
    // A slot with no record time gives NaN.
    out[i] = telemetry::RecordTime(store_, log, first + static_cast<int>(i)).value_or(kNaN);
  }
}

}  // namespace channels
