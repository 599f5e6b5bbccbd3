/*
 * Reads one field's value from stored records as a number. Frame-layout logs hold text fields,
 * which NumericValue turns into numbers, while entry logs hold values that are indexed by element.
 */
#include "telemetry/FieldValues.h"

#include <algorithm>

#include "telemetry/LogTypes.h"
#include "telemetry/NumericValue.h"

namespace telemetry {

double FieldValue(const TelemetryStore& store, const FieldEntry& field, int slot) {
  if (TypeOf(field.log).layout == RecordLayout::Frame) {
    return NumericValue(store.Realtime(slot).Field(field.element));
  }
  const EntryRecord record = store.Entry(field.log, slot);
  const auto element = static_cast<size_t>(field.element);
  // An element past the record's values gives 0.0. The WOD time's element -1 becomes the largest
  // size_t when cast, so it also gives 0.0.
  return element < record.Values.size() ? record.Values[element] : 0.0;
}

void AppendFieldValues(const TelemetryStore& store, const FieldEntry& field, int first, int last,
                       std::vector<double>& values) {
  // When last is below first, nothing is reserved and no values are appended.
  values.reserve(values.size() + static_cast<size_t>(std::max(0, last - first + 1)));
  // Frame records are read directly here, giving the same numbers that FieldValue would.
  if (TypeOf(field.log).layout == RecordLayout::Frame) {
    for (int r = first; r <= last; ++r) {
      values.push_back(NumericValue(store.Realtime(r).Field(field.element)));
    }
    return;
  }
  for (int r = first; r <= last; ++r) values.push_back(FieldValue(store, field, r));
}

}  // namespace telemetry
