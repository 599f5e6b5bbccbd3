/*
 * Evaluates one compiled channel over a range of slots in runs of at most kRecordsPerRun records.
 * Each run is widened backwards by the channel's lookback, its inputs are filled from fields,
 * earlier channels' values and record times, the program is evaluated, and only the run's own
 * records are copied out.
 */
#include "ChannelEvaluator.h"

#include <algorithm>
#include <limits>

namespace channels::detail {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

ChannelEvaluator::ChannelEvaluator(const CompiledChannel& compiled, telemetry::LogKind log)
    : compiled_(compiled), log_(log), program_(compiled.text) {}

void ChannelEvaluator::FillInputs(const ChannelInputs& inputs,
                                  const std::vector<std::vector<double>>& channelValues, int from,
                                  size_t count) {
  for (size_t k = 0; k < compiled_.inputs.size(); ++k) {
    const std::span<double> variable = program_.Variable(k).first(count);
    const ChannelInput& input = compiled_.inputs[k];
    if (input.field != nullptr) {
      inputs.FieldValues(*input.field, from, variable);
      continue;
    }
    const std::vector<double>& source = channelValues[input.channel];
    for (size_t i = 0; i < count; ++i) {
      // Slot s is stored at [s - 1]; a channel input not yet computed that far reads NaN.
      const size_t index = static_cast<size_t>(from - 1) + i;
      variable[i] = index < source.size() ? source[index] : kNaN;
    }
  }
  if (compiled_.readsTimes) inputs.RecordTimes(log_, from, program_.Times().first(count));
}

void ChannelEvaluator::Compute(const ChannelInputs& inputs,
                               const std::vector<std::vector<double>>& channelValues, int first,
                               int last, std::vector<double>& values) {
  const int lookback = static_cast<int>(compiled_.lookback);
  first = std::max(first, 1);
  if (first > last) return;
  // Sized once for the widest run: 10000 slots with lookback 2 give 4096 + 2 = 4098.
  const auto runLength = static_cast<size_t>(std::min(last - first + 1, kRecordsPerRun) + lookback);
  program_.SizeRuns(runLength);
  results_.resize(runLength);
  for (int start = first; start <= last; start += kRecordsPerRun) {
    const int end = std::min(last, start + kRecordsPerRun - 1);
    const int from = std::max(1, start - lookback);
    const size_t count = static_cast<size_t>(end - from + 1);
    FillInputs(inputs, channelValues, from, count);
    program_.Evaluate(count, results_.data());
    // The first start - from results belong to lookback records and are dropped. With first = 1
    // and lookback 2, the second run has from = 4095 and count = 4098, and copies results [2,
    // 4098) to values [4096, 8192).
    std::copy(results_.begin() + (start - from), results_.begin() + static_cast<long>(count),
              values.begin() + (start - 1));
  }
  // Releases the run arrays, so they are held only while computing.
  program_.SizeRuns(0);
  std::vector<double>().swap(results_);
}

}  // namespace channels::detail
