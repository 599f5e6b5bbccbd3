#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct StatsRequest {
  QString names;  // "A,B": fields as the Fields list names them, and computed channels
  double from = 0;
  double to = 0;
  QString archiveTarget;                  // the archive to read; empty: the logs
  std::vector<std::string> realtimeLogs;  // read as --dump-json reads them
  QString channelsPath;                   // channel definitions for the logs; empty for none
  int32_t capacity = 0;
};

// quolar-viewer --stats: one JSON object a name, in the order given, of the records whose times
// lie in [from, to]: {"field", "unit", "count", "minimum", "maximum", "mean", "first_time",
// "last_time"}, the times in ISO 8601 UTC. Over the archive the figures come from its exact
// sums, over the logs from the records read; either way they equal a direct computation over the
// records. Returns the exit status: 1, with a message and no JSON, for unknown names, a name with
// no record in the range, or an archive that cannot be read; 2 for an unreadable channels file.
int RunStats(const StatsRequest& request);

}  // namespace app
