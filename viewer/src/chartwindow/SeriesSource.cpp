#include "viewer/chartwindow/SeriesSource.h"

#include "viewer/TextConversion.h"

namespace viewer {

SeriesSource SourceOf(const telemetry::FieldEntry& field) {
  return {FromUtf8(telemetry::FieldCatalogue::QualifiedName(field)), FromUtf8(field.unit),
          field.log, &field};
}

SeriesSource SourceOf(const channels::Channel& channel) {
  return {FromUtf8(channel.definition.name), FromUtf8(channel.definition.unit), channel.log,
          nullptr};
}

std::optional<SeriesSource> FindSource(const QString& name, const channels::ChannelSet& channels) {
  const std::string key = name.toStdString();
  if (const telemetry::FieldEntry* field = telemetry::FieldCatalogue::FindByName(key)) {
    if (field->charted) return SourceOf(*field);
    return std::nullopt;
  }
  if (const std::optional<size_t> channel = channels.Find(key)) {
    return SourceOf(channels.Channels()[*channel]);
  }
  return std::nullopt;
}

}  // namespace viewer
