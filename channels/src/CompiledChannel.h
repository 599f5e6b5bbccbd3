#pragma once

#include <vector>

#include "ExpressionText.h"
#include "telemetry/FieldCatalogue.h"

namespace channels::detail {

// What variable k of an expression reads: a field, or a channel before it in its set.
struct ChannelInput {
  const telemetry::FieldEntry* field = nullptr;
  size_t channel = 0;  // when field is nullptr
};

// A sound definition, ready to be evaluated.
struct CompiledChannel {
  ExpressionText text;
  std::vector<ChannelInput> inputs;  // one per variable
  // How many records before a record its value depends on (each delta or rate looks one back).
  size_t lookback = 0;
  bool readsTimes = false;  // rate
};

}  // namespace channels::detail
