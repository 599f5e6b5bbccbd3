#include "viewer/chartwindow/SeriesSamples.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "telemetry/NumericValue.h"
#include "telemetry/RecordTimes.h"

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
                          const telemetry::FieldEntry& field, KeyScale scale) {
  SeriesSamples samples;
  if (!field.charted || field.element < 0) return samples;
  const int rows = store.StoredCount(field.log);
  std::vector<int> order(static_cast<size_t>(rows));
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> keys;
  if (scale == KeyScale::Utc) {
    keys = telemetry::RecordTimes(store, field.log);
    telemetry::TimeOrder byTime = telemetry::OrderByTime(keys);
    order = std::move(byTime.order);
    samples.breaks = std::move(byTime.breaks);
    if (byTime.medianStep > 0) samples.step = byTime.medianStep;
  }
  samples.rows.reserve(order.size());
  samples.keys.reserve(order.size());
  samples.values.reserve(order.size());
  for (const int index : order) {
    const int row = index + 1;
    samples.rows.push_back(row);
    samples.keys.push_back(scale == KeyScale::Utc ? keys[static_cast<size_t>(index)] : row);
    samples.values.push_back(FieldValue(store, field, row));
  }
  samples.keysAscend = std::is_sorted(samples.keys.begin(), samples.keys.end());
  return samples;
}

std::optional<size_t> NearestSample(const SeriesSamples& samples, double key) {
  const std::vector<double>& keys = samples.keys;
  if (samples.keysAscend && !keys.empty()) {
    // The cursor asks at every mouse move: bisect, then take the nearer neighbour (the first on
    // a tie, as the scan below does).
    const auto after = std::lower_bound(keys.begin(), keys.end(), key);
    if (after == keys.begin()) return 0;
    const size_t i = static_cast<size_t>(after - keys.begin());
    if (after != keys.end() && *after - key < key - keys[i - 1]) return i;
    // The first of equal keys before the cursor.
    return static_cast<size_t>(std::lower_bound(keys.begin(), after, keys[i - 1]) - keys.begin());
  }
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

std::optional<size_t> SampleAt(const SeriesSamples& samples, double key) {
  const std::optional<size_t> nearest = NearestSample(samples, key);
  if (!nearest) return std::nullopt;
  if (std::fabs(samples.keys[*nearest] - key) <= samples.step / 2) return nearest;
  if (!samples.keysAscend) return std::nullopt;
  // Farther than half a step from every sample: a value only between two samples that the line
  // joins.
  const std::vector<double>& keys = samples.keys;
  const auto after = std::lower_bound(keys.begin(), keys.end(), key);
  if (after == keys.begin() || after == keys.end()) return std::nullopt;
  const auto next = static_cast<size_t>(after - keys.begin());
  if (std::binary_search(samples.breaks.begin(), samples.breaks.end(), next)) return std::nullopt;
  return nearest;
}

}  // namespace viewer
