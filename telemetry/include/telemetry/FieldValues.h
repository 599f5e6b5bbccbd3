#pragma once

#include <vector>

#include "telemetry/FieldCatalogue.h"
#include "telemetry/TelemetryStore.h"

namespace telemetry {

// A field's value in a stored record as the charts draw it: a real-time column read as a number
// (0 where it holds none), a sibling record's value as stored.
double FieldValue(const TelemetryStore& store, const FieldEntry& field, int slot);
// The values of slots first..last appended to values.
void AppendFieldValues(const TelemetryStore& store, const FieldEntry& field, int first, int last,
                       std::vector<double>& values);

}  // namespace telemetry
