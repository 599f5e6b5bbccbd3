#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "channels/ChannelDefinition.h"
#include "telemetry/LogKind.h"

namespace channels {

namespace detail {
struct CompiledChannel;
}

// A sound channel: its definition and the log whose records it has values for.
struct Channel {
  ChannelDefinition definition;
  telemetry::LogKind log = telemetry::LogKind::Realtime;
};

// What a definition would be as the next channel of a set: its faults (at most one each for
// the name, the unit and the expression), or the log it reads.
struct ChannelCheck {
  std::vector<ChannelFault> faults;
  telemetry::LogKind log = telemetry::LogKind::Realtime;  // when there is no fault
  bool Sound() const { return faults.empty(); }
};

// Channels in the order they were defined; each may use the fields of one log and the channels
// before it. Copies share the compiled expressions.
class ChannelSet {
 public:
  // Checks a definition as if it were added last: the name (not empty, not a field's, a
  // function's or another channel's), the unit, and the expression (syntax, known names, one
  // log). Meant for live checks while it is typed.
  ChannelCheck Check(const ChannelDefinition& definition) const;
  // Adds the definition when Check finds no fault; otherwise adds nothing and returns the faults.
  std::vector<ChannelFault> Add(ChannelDefinition definition);

  std::span<const Channel> Channels() const { return channels_; }
  size_t Size() const { return channels_.size(); }
  std::optional<size_t> Find(std::string_view name) const;
  // How many records before a record its value depends on, through the channels it reads (each
  // delta or rate looks one back): a run of records evaluated from that many records earlier
  // gives every record of the run its value over all records.
  size_t Lookback(size_t channel) const { return lookbacks_[channel]; }
  // The definitions, in order, as they are saved.
  std::vector<ChannelDefinition> Definitions() const;

  const detail::CompiledChannel& Compiled(size_t channel) const { return *compiled_[channel]; }

 private:
  std::vector<Channel> channels_;
  std::vector<std::shared_ptr<const detail::CompiledChannel>> compiled_;
  std::map<std::string, size_t, std::less<>> byName_;
  std::vector<size_t> lookbacks_;
};

}  // namespace channels
