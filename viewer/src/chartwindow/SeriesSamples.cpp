#include "viewer/chartwindow/SeriesSamples.h"

#include <algorithm>
#include <cmath>

#include "telemetry/NumericValue.h"
#include "viewer/chartwindow/ChartKeys.h"

namespace viewer {

using telemetry::LogKind;

double FieldValue(const telemetry::TelemetryStore& store, const telemetry::FieldEntry& field,
                  int row) {
  switch (field.log) {
    case LogKind::Wod:
      return store.Wod(row).Values.at(field.element);
    case LogKind::Hrd:
      return store.Hrd(row).Values.at(field.element);
    default:
      return telemetry::NumericValue(store.Realtime(row).Field(field.element));
  }
}

SeriesSamples ReadSamples(const telemetry::TelemetryStore& store,
                          const telemetry::FieldEntry& field) {
  SeriesSamples samples;
  if (!field.charted || field.element < 0) return samples;
  const int rows = store.StoredCount(field.log);
  samples.rows.reserve(rows);
  samples.keys.reserve(rows);
  samples.values.reserve(rows);
  for (int row = 1; row <= rows; ++row) {
    samples.rows.push_back(row);
    samples.keys.push_back(RecordKey(store, field.log, row));
    samples.values.push_back(FieldValue(store, field, row));
  }
  samples.keysAscend = std::is_sorted(samples.keys.begin(), samples.keys.end());
  return samples;
}

std::optional<size_t> NearestSample(const SeriesSamples& samples, double key) {
  // Keys need not ascend (times in a log may step back), so every one is looked at.
  std::optional<size_t> nearest;
  double distance = INFINITY;
  for (size_t i = 0; i < samples.keys.size(); ++i) {
    const double d = std::fabs(samples.keys[i] - key);
    if (d < distance) {
      distance = d;
      nearest = i;
    }
  }
  return nearest;
}

}  // namespace viewer
