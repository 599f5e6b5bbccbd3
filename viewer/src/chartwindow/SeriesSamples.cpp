#include "viewer/chartwindow/SeriesSamples.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "telemetry/FieldValues.h"

namespace viewer {

namespace {

// Appends the samples of the records at positions from.. of the order (rows are positions + 1).
template <typename ValueAt>
void AppendSamples(SeriesSamples& samples, const ValueAt& valueAt, const std::vector<int>& order,
                   const std::vector<double>* keys, size_t from) {
  const size_t count = order.size();
  samples.rows.reserve(count);
  samples.keys.reserve(count);
  samples.values.reserve(count);
  for (size_t i = from; i < count; ++i) {
    const int row = order[i] + 1;
    samples.rows.push_back(row);
    samples.keys.push_back(keys != nullptr ? (*keys)[static_cast<size_t>(order[i])] : row);
    samples.values.push_back(valueAt(row));
  }
}

std::vector<int> TableOrder(int rows) {
  std::vector<int> order(static_cast<size_t>(std::max(0, rows)));
  std::iota(order.begin(), order.end(), 0);
  return order;
}

template <typename ValueAt>
SeriesSamples ReadSamplesBy(const telemetry::TelemetryStore& store, telemetry::LogKind log,
                            int rows, const ValueAt& valueAt, KeyScale scale,
                            const LogTimes* times) {
  SeriesSamples samples;
  if (scale == KeyScale::Utc) {
    LogTimes own;
    if (times == nullptr) {
      own.Update(store, log, 1);
      times = &own;
    }
    AppendSamples(samples, valueAt, times->order.order, &times->times, 0);
    samples.breaks = times->order.breaks;
    if (times->order.medianStep > 0) samples.step = times->order.medianStep;
  } else {
    AppendSamples(samples, valueAt, TableOrder(rows), nullptr, 0);
  }
  samples.keysAscend = std::is_sorted(samples.keys.begin(), samples.keys.end());
  return samples;
}

template <typename ValueAt>
std::optional<size_t> ExtendSamplesBy(SeriesSamples& samples,
                                      const telemetry::TelemetryStore& store,
                                      telemetry::LogKind log, int rows, const ValueAt& valueAt,
                                      KeyScale scale, int first, const LogTimes* times) {
  const auto kept = static_cast<size_t>(std::max(0, first - 1));
  if (scale == KeyScale::Records) {
    // Rows stand in table order: those from first on are replaced.
    const size_t from = std::min(kept, samples.Size());
    samples.rows.resize(from);
    samples.keys.resize(from);
    samples.values.resize(from);
    AppendSamples(samples, valueAt, TableOrder(rows), nullptr, from);
    samples.keysAscend = true;
    return from;
  }
  if (times == nullptr) return std::nullopt;
  // In time order: the old samples stay only if every one of them is an unchanged record and
  // still comes first in the new order.
  const std::vector<int>& order = times->order.order;
  const size_t old = samples.Size();
  if (old > order.size()) return std::nullopt;
  for (size_t i = 0; i < old; ++i) {
    if (samples.rows[i] > static_cast<int>(kept) || order[i] + 1 != samples.rows[i]) {
      samples = ReadSamplesBy(store, log, rows, valueAt, scale, times);
      return std::nullopt;
    }
  }
  AppendSamples(samples, valueAt, order, &times->times, old);
  // A new median step may move the breaks between the old samples too.
  const std::vector<size_t>& breaks = times->order.breaks;
  const auto oldBreaks = std::lower_bound(breaks.begin(), breaks.end(), old);
  const bool sameBreaks =
      std::equal(breaks.begin(), oldBreaks, samples.breaks.begin(),
                 std::lower_bound(samples.breaks.begin(), samples.breaks.end(), old));
  samples.breaks = breaks;
  samples.step = times->order.medianStep > 0 ? times->order.medianStep : 1;
  samples.keysAscend = true;  // in time order
  return sameBreaks ? old : 0;
}

}  // namespace

SeriesSamples ReadSamples(const telemetry::TelemetryStore& store,
                          const telemetry::FieldEntry& field, KeyScale scale,
                          const LogTimes* times) {
  if (!field.charted || field.element < 0) return {};
  return ReadSamplesBy(
      store, field.log, store.StoredCount(field.log),
      [&](int row) { return telemetry::FieldValue(store, field, row); }, scale, times);
}

std::optional<size_t> ExtendSamples(SeriesSamples& samples, const telemetry::TelemetryStore& store,
                                    const telemetry::FieldEntry& field, KeyScale scale, int first,
                                    const LogTimes* times) {
  if (!field.charted || field.element < 0) return samples.Size();
  return ExtendSamplesBy(
      samples, store, field.log, store.StoredCount(field.log),
      [&](int row) { return telemetry::FieldValue(store, field, row); }, scale, first, times);
}

namespace {

// A row without a computed value yet reads as none.
double ValueOfRow(std::span<const double> values, int row) {
  return static_cast<size_t>(row) <= values.size() ? values[static_cast<size_t>(row) - 1]
                                                   : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

void ShiftSamples(SeriesSamples& samples, int dropped, KeyScale scale) {
  size_t kept = 0;
  for (size_t i = 0; i < samples.Size(); ++i) {
    if (samples.rows[i] <= dropped) continue;
    samples.rows[kept] = samples.rows[i] - dropped;
    samples.keys[kept] = scale == KeyScale::Records ? samples.keys[i] - dropped : samples.keys[i];
    samples.values[kept] = samples.values[i];
    ++kept;
  }
  samples.rows.resize(kept);
  samples.keys.resize(kept);
  samples.values.resize(kept);
  samples.breaks.clear();  // found again with the records that arrived
}

SeriesSamples ReadSamples(const telemetry::TelemetryStore& store, telemetry::LogKind log,
                          std::span<const double> values, KeyScale scale, const LogTimes* times) {
  return ReadSamplesBy(
      store, log, store.StoredCount(log), [values](int row) { return ValueOfRow(values, row); },
      scale, times);
}

std::optional<size_t> ExtendSamples(SeriesSamples& samples, const telemetry::TelemetryStore& store,
                                    telemetry::LogKind log, std::span<const double> values,
                                    KeyScale scale, int first, const LogTimes* times) {
  return ExtendSamplesBy(
      samples, store, log, store.StoredCount(log),
      [values](int row) { return ValueOfRow(values, row); }, scale, first, times);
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
  // A record without a value (a channel's NaN) is a gap in the line: nothing to read there.
  if (!nearest || std::isnan(samples.values[*nearest])) return std::nullopt;
  if (std::fabs(samples.keys[*nearest] - key) <= samples.step / 2) return nearest;
  if (!samples.keysAscend) return std::nullopt;
  // Farther than half a step from every sample: a value only between two samples that the line
  // joins.
  const std::vector<double>& keys = samples.keys;
  const auto after = std::lower_bound(keys.begin(), keys.end(), key);
  if (after == keys.begin() || after == keys.end()) return std::nullopt;
  const auto next = static_cast<size_t>(after - keys.begin());
  if (std::binary_search(samples.breaks.begin(), samples.breaks.end(), next)) return std::nullopt;
  if (std::isnan(samples.values[next]) || std::isnan(samples.values[next - 1])) return std::nullopt;
  return nearest;
}

}  // namespace viewer
