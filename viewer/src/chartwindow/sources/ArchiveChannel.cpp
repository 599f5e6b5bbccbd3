/*
 * Reads archive records over a span into chart samples, and marks the gaps between passes.
 * ChannelAtArchiveRecords builds its own channel set from the definitions, reads the span's tables
 * from the archive and computes the channel over every stored record of the channel's log. It then
 * keeps only the records whose times are known and lie in the span, in time order.
 * BreakBetweenPasses runs last because it needs keys that ascend.
 */
#include "ArchiveChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "archive/Archive.h"
#include "archive/PassTables.h"
#include "channels/ChannelSet.h"
#include "channels/ChannelValues.h"
#include "channels/StoreInputs.h"
#include "telemetry/RecordTimes.h"

namespace viewer {

// A break goes at index i when key i is more than archive::kDefaultPassGap past key i-1. The step
// becomes the median gap: gaps 1, 5, 1 give step 1. A zero median, from duplicate keys, leaves the
// step unchanged.
void BreakBetweenPasses(SeriesSamples& samples) {
  samples.breaks.clear();
  for (size_t i = 1; i < samples.Size(); ++i) {
    if (samples.keys[i] - samples.keys[i - 1] > archive::kDefaultPassGap) {
      samples.breaks.push_back(i);
    }
  }
  std::vector<double> steps;
  for (size_t i = 1; i < samples.Size(); ++i)
    steps.push_back(samples.keys[i] - samples.keys[i - 1]);
  if (!steps.empty()) {
    // Index size/2 takes the upper of the two middle gaps when the count is even.
    const auto middle = steps.begin() + static_cast<long>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    if (*middle > 0) samples.step = *middle;
  }
}

SeriesSamples ChannelAtArchiveRecords(archive::Archive& archive,
                                      const std::vector<channels::ChannelDefinition>& definitions,
                                      const std::string& channel, KeySpan span, double keyOffset) {
  // Built here, on the reading thread, from the definitions: a set's compiled expressions are
  // not shared between threads.
  channels::ChannelSet set;
  for (const channels::ChannelDefinition& definition : definitions) set.Add(definition);
  const std::optional<size_t> index = set.Find(channel);
  if (!index) return {};
  const telemetry::LogKind log = set.Channels()[*index].log;
  const telemetry::TelemetryStore store =
      archive::TablesOfSpan(archive, span.from, span.to, std::numeric_limits<int32_t>::max() / 2);
  const int stored = store.StoredCount(log);
  channels::ChannelValues values(set);
  values.Update(channels::StoreInputs(store), log, 1, stored);
  const std::span<const double> computed = values.Of(*index);
  const std::vector<double> times = telemetry::RecordTimes(store, log);
  std::vector<size_t> order;
  for (size_t i = 0; i < times.size(); ++i) {
    // The kept indices point into both times and computed, so dropping a record here never shifts
    // a value onto another record's time.
    if (!std::isnan(times[i]) && times[i] >= span.from && times[i] <= span.to) order.push_back(i);
  }
  // A stable sort keeps records with equal times in the order the store holds them.
  std::stable_sort(order.begin(), order.end(),
                   [&times](size_t a, size_t b) { return times[a] < times[b]; });
  SeriesSamples samples;
  for (const size_t i : order) {
    samples.rows.push_back(0);  // the records are in no table of the open set
    samples.keys.push_back(times[i] - keyOffset);
    // A record past the end of the computed values is drawn as NaN rather than read out of range.
    samples.values.push_back(i < computed.size() ? computed[i]
                                                 : std::numeric_limits<double>::quiet_NaN());
  }
  samples.keysAscend = true;
  BreakBetweenPasses(samples);
  return samples;
}

}  // namespace viewer
