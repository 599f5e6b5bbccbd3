#pragma once

#include <QString>
#include <optional>

#include "channels/ChannelSet.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/LogKind.h"

namespace viewer {

// What a series of the chart window shows: a field of the catalogue or a computed channel, known
// by the name the field list and the layouts give it.
struct Quantity {
  QString name;  // the field's qualified name ("WOD:Battery Temp") or the channel's name
  QString unit;
  telemetry::LogKind log = telemetry::LogKind::Realtime;
  const telemetry::FieldEntry* field = nullptr;  // nullptr: a computed channel
  bool IsChannel() const { return field == nullptr; }
  QString Title() const { return unit.isEmpty() ? name : QString("%1 (%2)").arg(name, unit); }
  bool operator==(const Quantity&) const = default;
};

Quantity QuantityOf(const telemetry::FieldEntry& field);
Quantity QuantityOf(const channels::Channel& channel);
// A field the chart window can draw, or else a channel of the set, by name; none for any other
// name.
std::optional<Quantity> FindQuantity(const QString& name, const channels::ChannelSet& channels);

}  // namespace viewer
