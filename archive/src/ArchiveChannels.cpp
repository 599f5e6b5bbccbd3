/*
 * Reads the channels table in id order into a channel set, keeping each accepted channel's row id,
 * set index, log and derived_until in stored_, whose positions match the set's; Find and Lookback
 * answer from both.
 */
#include "ArchiveChannels.h"

#include <algorithm>

namespace archive {

ArchiveChannels ArchiveChannels::Read(Database& database) {
  ArchiveChannels channels;
  auto rows = database.Prepare(
      "SELECT id, name, unit, expression, derived_until FROM channels ORDER BY id");
  while (rows->Step()) {
    channels::ChannelDefinition definition{std::string(rows->Bytes(1)), std::string(rows->Bytes(2)),
                                           std::string(rows->Bytes(3))};
    // A definition the set refuses is skipped and never reaches stored_, so the two keep the same
    // indexes.
    if (!channels.set_.Add(std::move(definition)).empty()) continue;
    const size_t index = channels.set_.Size() - 1;
    channels.stored_.push_back(
        {rows->Integer(0), index, channels.set_.Channels()[index].log, rows->Integer(4)});
  }
  return channels;
}

const StoredChannel* ArchiveChannels::Find(std::string_view name) const {
  const std::optional<size_t> index = set_.Find(name);
  return index ? &stored_[*index] : nullptr;
}

size_t ArchiveChannels::Lookback(telemetry::LogKind log) const {
  size_t lookback = 0;
  for (const StoredChannel& channel : stored_) {
    // The largest lookback among this log's channels; 0 when it has none.
    if (channel.log == log) lookback = std::max(lookback, set_.Lookback(channel.index));
  }
  return lookback;
}

}  // namespace archive
