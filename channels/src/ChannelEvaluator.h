#pragma once

#include <vector>

#include "CompiledChannel.h"
#include "ExpressionProgram.h"
#include "channels/ChannelInputs.h"

namespace channels::detail {

// Computes one channel's values, a run of records at a time, so that its arrays stay small
// whatever the number of records; it holds them only while it computes.
class ChannelEvaluator {
 public:
  ChannelEvaluator(const CompiledChannel& compiled, telemetry::LogKind log);

  // Slots first..last into values (which holds at least last); channel inputs are read from
  // channelValues, computed up to last. Each run starts as many records early as delta and rate
  // look back, so its first records have the values before them.
  void Compute(const ChannelInputs& inputs, const std::vector<std::vector<double>>& channelValues,
               int first, int last, std::vector<double>& values);

  static constexpr int kRecordsPerRun = 4096;

 private:
  void FillInputs(const ChannelInputs& inputs,
                  const std::vector<std::vector<double>>& channelValues, int from, size_t count);

  const CompiledChannel& compiled_;
  telemetry::LogKind log_;
  ExpressionProgram program_;
  std::vector<double> results_;
};

}  // namespace channels::detail
