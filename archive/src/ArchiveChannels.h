#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "archive/Database.h"
#include "channels/ChannelSet.h"
#include "telemetry/LogKind.h"

namespace archive {

// derived_until of a channel whose reduced data covers every record, now and as imports add
// more (imports keep what lies before derived_until up to date).
inline constexpr int64_t kDerivedThroughout = 10'000'000'000'000;
// derived_until of a channel with no reduced data yet.
inline constexpr int64_t kNothingDerived = -kDerivedThroughout;

// A channel the archive keeps.
struct StoredChannel {
  int64_t id = 0;
  size_t index = 0;  // in the set
  telemetry::LogKind log = telemetry::LogKind::Realtime;
  int64_t derivedUntil = kNothingDerived;
};

// The archive's computed channels as a set, in the order they were added. A definition this
// program cannot compile (it reads a field the catalogue no longer charts) stays in the table but
// out of the set, with the channels that read it.
class ArchiveChannels {
 public:
  static ArchiveChannels Read(Database& database);

  const channels::ChannelSet& Set() const { return set_; }
  const std::vector<StoredChannel>& Stored() const { return stored_; }
  const StoredChannel* Find(std::string_view name) const;
  bool Empty() const { return stored_.empty(); }
  // The most records any channel of the log looks back.
  size_t Lookback(telemetry::LogKind log) const;

 private:
  channels::ChannelSet set_;
  std::vector<StoredChannel> stored_;  // in set order
};

}  // namespace archive
