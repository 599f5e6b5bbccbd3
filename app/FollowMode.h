#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "channels/ChannelSet.h"

namespace app {

// quolar-viewer --follow: opens the set as --dump-json does, then follows it without a window,
// printing one JSON line per change until standard input ends; then the whole set as one
// --dump-json line. Each update line carries the channels' values of the records it brought.
// Needs a QCoreApplication; returns the exit status.
int RunFollowMode(std::vector<std::string> realtimeLogs, int32_t capacity,
                  channels::ChannelSet channelSet);

}  // namespace app
