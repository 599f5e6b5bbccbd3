#pragma once

#include <memory>
#include <span>
#include <vector>

#include "channels/ChannelInputs.h"
#include "channels/ChannelSet.h"

namespace channels {

namespace detail {
class ChannelEvaluator;
}

// The values of every channel of a set for the stored slots of its log, kept current by the
// caller: all slots after a load, the new ones after an append, those from the first changed one
// after a rewrite. Slots before the first one asked for are taken as computed, so delta and rate
// of the first new record use the last old one. NaN marks a record without a value.
class ChannelValues {
 public:
  // The set must outlive the values; channels added to it later are taken up.
  explicit ChannelValues(const ChannelSet& set);
  ~ChannelValues();
  ChannelValues(const ChannelValues&) = delete;
  ChannelValues& operator=(const ChannelValues&) = delete;

  // Slot s of the channel at [s - 1]; as many values as the last slot computed.
  std::span<const double> Of(size_t channel) const;

  // Computes slots first..last of every channel of log and drops any value after last.
  void Update(const ChannelInputs& inputs, telemetry::LogKind log, int first, int last);
  // The same for one channel, whose inputs among the channels must be computed up to last.
  void Compute(const ChannelInputs& inputs, size_t channel, int first, int last);

 private:
  detail::ChannelEvaluator& EvaluatorOf(size_t channel);

  const ChannelSet& set_;
  std::vector<std::vector<double>> values_;
  std::vector<std::unique_ptr<detail::ChannelEvaluator>> evaluators_;
};

}  // namespace channels
