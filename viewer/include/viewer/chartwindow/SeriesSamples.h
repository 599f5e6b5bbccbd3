#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "telemetry/FieldCatalogue.h"
#include "telemetry/TelemetryStore.h"
#include "viewer/chartwindow/ChartKeys.h"

namespace viewer {

// One field's stored records as the chart window draws and measures them: the record's row, its
// key on the shared axis and its value.
struct SeriesSamples {
  std::vector<int> rows;
  std::vector<double> keys;
  std::vector<double> values;
  bool keysAscend = false;     // lets a stretch of keys be found by bisection
  std::vector<size_t> breaks;  // samples before which a line breaks: a gap between passes
  double step = 1;             // the usual key step: 1 record, or the median step in seconds
  size_t Size() const { return values.size(); }
};

// The value of a field in one stored record: real-time texts read as numbers, WOD and HRD values
// as stored.
double FieldValue(const telemetry::TelemetryStore& store, const telemetry::FieldEntry& field,
                  int row);

// Every stored record of the field's log: in table order at their numbers, or in time order at
// their UTC times, leaving out records without a time and breaking the line at gaps.
SeriesSamples ReadSamples(const telemetry::TelemetryStore& store,
                          const telemetry::FieldEntry& field, KeyScale scale);

// The sample whose key lies nearest to key; none without samples.
std::optional<size_t> NearestSample(const SeriesSamples& samples, double key);

// The sample a cursor at key reads: the nearest one where the series has a value there, that is
// within its line or half a step beside a sample; none before its first record, after its last
// and inside a gap between passes.
std::optional<size_t> SampleAt(const SeriesSamples& samples, double key);

}  // namespace viewer
