#include "channels/ChannelValues.h"

#include <algorithm>
#include <limits>

#include "ChannelEvaluator.h"

namespace channels {

ChannelValues::ChannelValues(const ChannelSet& set) : set_(set) {}

ChannelValues::~ChannelValues() = default;

std::span<const double> ChannelValues::Of(size_t channel) const {
  if (channel >= values_.size()) return {};
  return values_[channel];
}

detail::ChannelEvaluator& ChannelValues::EvaluatorOf(size_t channel) {
  if (evaluators_.size() < set_.Size()) evaluators_.resize(set_.Size());
  if (!evaluators_[channel]) {
    evaluators_[channel] = std::make_unique<detail::ChannelEvaluator>(set_.Compiled(channel),
                                                                      set_.Channels()[channel].log);
  }
  return *evaluators_[channel];
}

void ChannelValues::Compute(const ChannelInputs& inputs, size_t channel, int first, int last) {
  if (values_.size() < set_.Size()) values_.resize(set_.Size());
  std::vector<double>& values = values_[channel];
  values.resize(static_cast<size_t>(std::max(last, 0)), std::numeric_limits<double>::quiet_NaN());
  // An evaluator holds a parser and a run's arrays: none for a channel with nothing to compute
  // (thousands of channels, no log open yet).
  if (std::max(first, 1) > last) return;
  EvaluatorOf(channel).Compute(inputs, values_, first, last, values);
}

void ChannelValues::Update(const ChannelInputs& inputs, telemetry::LogKind log, int first,
                           int last) {
  // In set order: a channel's inputs among the channels are above it.
  for (size_t channel = 0; channel < set_.Size(); ++channel) {
    if (set_.Channels()[channel].log == log) Compute(inputs, channel, first, last);
  }
}

}  // namespace channels
