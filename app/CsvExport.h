#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct CsvExportRequest {
  std::vector<std::string> realtimeLogs;
  QString outputPath;
  QString fields;        // "A,B,C": fields by their selectors' names and computed channels
  QString channelsPath;  // channel definitions; empty for none
  int32_t capacity = 0;
};

// quolar-viewer --csv: reads the set as --dump-json does and writes one row per stored record of
// the fields' log: the slot, the record's time label, then one column per field or channel,
// under a header of names and units. Numbers are the shortest text that reads back the same; a
// record without a value has an empty cell (an empty real-time column too); a field whose value
// is a text (UTCTime, SatelliteId, Payload) is written as its text. Faults go to standard error.
// Returns the exit status: 2 for a field list that cannot be written (unknown names, two logs,
// an unreadable channels file), 1 without logs, with a log that cannot be read, when the file
// cannot be written or the fields' log holds no telemetry, else 0. The file is written only
// when the status is 0; a file there before stays as it was otherwise.
int RunCsvExport(CsvExportRequest request);

}  // namespace app
