#pragma once

#include <string>
#include <vector>

#include "archive/Archive.h"

namespace app {

// --import DIR... --watch: imports the logs under the folders, then goes on importing what the
// receiving program writes (growing logs, new logs, new folders of days) within a second of its
// write, until SIGTERM or SIGINT, which end it after the file in hand. Each file read that added
// anything prints a JSON line on standard output, progress and faults go to standard error; a
// fault (the server away, a folder gone) is told once and tried again. Returns the exit code.
int RunStationWatch(archive::Archive& archive, const std::vector<std::string>& folders,
                    const archive::ImportOptions& options);

}  // namespace app
