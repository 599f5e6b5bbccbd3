#pragma once

#include <QJsonArray>
#include <QString>
#include <functional>
#include <optional>
#include <span>

#include "channels/ChannelSet.h"
#include "document/DocumentChange.h"

namespace app {

// A channel's values by slot (slot s at [s - 1]).
using ChannelValuesOf = std::function<std::span<const double>(size_t channel)>;

// One object a channel, in the set's order: its name, unit and log ("realtime", "wod", "hrd"),
// the number of records with a value, the least and greatest of them and the last record's value
// (null where there is none).
QJsonArray ChannelSummaries(const channels::ChannelSet& set, const ChannelValuesOf& valuesOf);

// The values of the records a change brought, one object a channel of a changed log: its name,
// the first slot and the values from it to the last stored one (null where there is none).
QJsonArray ChannelUpdates(const channels::ChannelSet& set, const ChannelValuesOf& valuesOf,
                          const document::DocumentChange& change);

// Channel definitions for the modes without a window (path empty: none); faulty definitions are
// told on standard error and left out. Nothing when the file cannot be read at all.
std::optional<channels::ChannelSet> ReadHeadlessChannels(const QString& path);

}  // namespace app
