/*
 * Builds the series sources each origin hands the chart window for a quantity. The log set gives
 * one source on the requested scale, and the archive gives one source on times. The pass
 * comparison gives one source per pass. Archive and pass sources get channel definitions trimmed
 * by DefinitionsFor.
 */
#include "SeriesOrigins.h"

#include <set>

#include "document/LogDocument.h"
#include "sources/ArchiveSource.h"
#include "sources/LogSetSource.h"
#include "sources/PassSource.h"

namespace viewer {

std::vector<channels::ChannelDefinition> DefinitionsFor(const Quantity& quantity,
                                                        const channels::ChannelSet& channels) {
  if (!quantity.IsChannel()) return {};
  const std::optional<size_t> channel = channels.Find(quantity.name.toStdString());
  // A channel name missing from the set also yields no definitions, as a field does.
  if (!channel) return {};
  std::vector<channels::ChannelDefinition> definitions = channels.Definitions();
  // Keeps definitions 0 through the channel's own: a channel found at index 2 leaves three, the
  // last being its own.
  definitions.resize(*channel + 1);
  return definitions;
}

std::vector<std::unique_ptr<SeriesSource>> LogSetOrigin::SourcesOf(const Quantity& quantity,
                                                                   KeyScale scale) {
  std::vector<std::unique_ptr<SeriesSource>> sources;
  sources.push_back(std::make_unique<LogSetSource>(document_, quantity, scale));
  return sources;
}

std::vector<std::unique_ptr<SeriesSource>> ArchiveOrigin::SourcesOf(const Quantity& quantity,
                                                                    KeyScale) {
  std::vector<std::unique_ptr<SeriesSource>> sources;
  sources.push_back(std::make_unique<ArchiveSource>(
      reader_, quantity, DefinitionsFor(quantity, document_.Channels())));
  return sources;
}

std::vector<std::unique_ptr<SeriesSource>> PassesOrigin::SourcesOf(const Quantity& quantity,
                                                                   KeyScale) {
  std::vector<std::unique_ptr<SeriesSource>> sources;
  std::set<QString> names;
  for (const archive::Pass& pass : passes_) {
    // Two passes that begin in the same minute still need names of their own.
    QString name = PassSeriesName(quantity.name, pass, false);
    // Only on a clash is the name asked for again with the flag set, which gives same-minute
    // passes names of their own.
    if (names.count(name)) name = PassSeriesName(quantity.name, pass, true);
    names.insert(name);
    sources.push_back(std::make_unique<PassSource>(
        reader_, quantity, DefinitionsFor(quantity, document_.Channels()), pass, name));
  }
  return sources;
}

}  // namespace viewer
