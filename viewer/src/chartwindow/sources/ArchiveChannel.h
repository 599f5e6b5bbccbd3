#pragma once

#include <string>
#include <vector>

#include "channels/ChannelDefinition.h"
#include "viewer/chartwindow/SeriesSource.h"

namespace archive {
class Archive;
}

namespace viewer {

// A computed channel at the archive's records whose times lie in the span: the records read as
// the tables of a log set and the channel computed over them as the document computes it
// (definitions: the channel and those before it). Keys are the records' times less keyOffset,
// in time order, NaN where the channel has no value; the line breaks between passes.
SeriesSamples ChannelAtArchiveRecords(archive::Archive& archive,
                                      const std::vector<channels::ChannelDefinition>& definitions,
                                      const std::string& channel, KeySpan span,
                                      double keyOffset = 0);

// Records further apart than this stand in different passes: the line breaks between them.
void BreakBetweenPasses(SeriesSamples& samples);

}  // namespace viewer
