/*
 * Turns catalogue fields and channels into the Quantity the chart draws, and finds one by its
 * name.
 */
#include "viewer/chartwindow/Quantity.h"

#include "document/TextConversion.h"

namespace viewer {

Quantity QuantityOf(const telemetry::FieldEntry& field) {
  // A field's quantity keeps a pointer to its catalogue entry; a channel's quantity has none.
  return {document::FromUtf8(telemetry::FieldCatalogue::QualifiedName(field)),
          document::FromUtf8(field.unit), field.log, &field};
}

Quantity QuantityOf(const channels::Channel& channel) {
  return {document::FromUtf8(channel.definition.name), document::FromUtf8(channel.definition.unit),
          channel.log, nullptr};
}

std::optional<Quantity> FindQuantity(const QString& name, const channels::ChannelSet& channels) {
  const std::string key = name.toStdString();
  // The catalogue is searched first, so a field hides a channel of the same name. A field that is
  // not charted gives nothing, even when a channel has its name.
  if (const telemetry::FieldEntry* field = telemetry::FieldCatalogue::FindByName(key)) {
    if (field->charted) return QuantityOf(*field);
    return std::nullopt;
  }
  if (const std::optional<size_t> channel = channels.Find(key)) {
    return QuantityOf(channels.Channels()[*channel]);
  }
  return std::nullopt;
}

}  // namespace viewer
