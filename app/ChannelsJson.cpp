/*
 * Turns the values of computed channels into JSON for the modes without a window, and reads
 * channel definitions from a file. Values come through a ChannelValuesOf callback by channel
 * index, and a NaN stands for a record without a value, written as null. ChannelSummaries reduces
 * each channel to its count, least, greatest and last value. ChannelUpdates sends only the slots
 * from the first one a DocumentChange reports for the channel's log.
 */
#include "ChannelsJson.h"

#include <QJsonObject>
#include <cmath>
#include <cstdio>

#include "channels/ChannelsFile.h"
#include "telemetry/LogTypes.h"

namespace app {
namespace {

// JSON has no NaN: a record without a value is null.
QJsonValue ValueOrNull(double value) {
  return std::isnan(value) ? QJsonValue(QJsonValue::Null) : QJsonValue(value);
}

QString KeyOf(telemetry::LogKind log) {
  const std::string_view key = telemetry::TypeOf(log).key;
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

QJsonArray ChannelSummaries(const channels::ChannelSet& set, const ChannelValuesOf& valuesOf) {
  QJsonArray summaries;
  for (size_t k = 0; k < set.Size(); ++k) {
    const channels::Channel& channel = set.Channels()[k];
    const std::span<const double> values = valuesOf(k);
    int count = 0;
    // Both bounds start as NaN and the first value replaces them, so a channel without values
    // reports count 0 and null bounds.
    double minimum = NAN;
    double maximum = NAN;
    for (const double value : values) {
      if (std::isnan(value)) continue;
      ++count;
      minimum = count == 1 ? value : std::min(minimum, value);
      maximum = count == 1 ? value : std::max(maximum, value);
    }
    summaries.append(QJsonObject{
        {"name", QString::fromStdString(channel.definition.name)},
        {"unit", QString::fromStdString(channel.definition.unit)},
        {"log", KeyOf(channel.log)},
        {"count", count},
        {"minimum", ValueOrNull(minimum)},
        {"maximum", ValueOrNull(maximum)},
        {"last", ValueOrNull(values.empty() ? NAN : values.back())},
    });
  }
  return summaries;
}

QJsonArray ChannelUpdates(const channels::ChannelSet& set, const ChannelValuesOf& valuesOf,
                          const document::DocumentChange& change) {
  QJsonArray updates;
  for (size_t k = 0; k < set.Size(); ++k) {
    const channels::Channel& channel = set.Channels()[k];
    const int first = change.FirstChangedSlot(channel.log);
    const std::span<const double> values = valuesOf(k);
    // A first slot of 0 is skipped, and so is one past the stored values. With first 3 and 5
    // values, slots 3, 4 and 5 are sent from values[2] to values[4].
    if (first == 0 || static_cast<size_t>(first) > values.size()) continue;
    QJsonArray changed;
    for (size_t slot = static_cast<size_t>(first); slot <= values.size(); ++slot) {
      changed.append(ValueOrNull(values[slot - 1]));
    }
    updates.append(QJsonObject{{"name", QString::fromStdString(channel.definition.name)},
                               {"first_slot", first},
                               {"values", changed}});
  }
  return updates;
}

std::optional<channels::ChannelSet> ReadHeadlessChannels(const QString& path) {
  if (path.isEmpty()) return channels::ChannelSet();
  channels::ChannelsLoad load = channels::ReadChannelsFile(path.toStdString());
  if (!load.error.empty()) {
    std::fprintf(stderr, "quolar-viewer: %s\n", load.error.c_str());
    return std::nullopt;
  }
  // Faults are told but do not stop the read: the set that was read is still returned.
  if (!load.faults.empty()) {
    std::fprintf(stderr, "quolar-viewer: %s\n",
                 channels::DescribeFaults(path.toStdString(), load.faults).c_str());
  }
  return std::move(load.set);
}

}  // namespace app
