#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// quolar-viewer --follow: opens the set as --dump-json does, then follows it without a window,
// printing one JSON line per change until standard input ends; then the whole set as one
// --dump-json line. Needs a QCoreApplication; returns the exit status.
int RunFollowMode(std::vector<std::string> realtimeLogs, int32_t capacity);

}  // namespace app
