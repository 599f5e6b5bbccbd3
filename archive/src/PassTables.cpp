/*
 * Fills a TelemetryStore with the archive's records between from and to for every log type.
 * Frame-layout types get raw frame lines, while the other types get a time label and values per
 * slot. Slots are numbered from 1 and stop at capacity, and each kind's count is the number of
 * slots filled.
 */
#include "archive/PassTables.h"

#include <algorithm>

#include "telemetry/LogTypes.h"

namespace archive {

telemetry::TelemetryStore TablesOfSpan(Archive& archive, double from, double to, int32_t capacity) {
  telemetry::TelemetryStore tables(capacity);
  for (const telemetry::LogType& type : telemetry::LogTypes()) {
    int32_t slot = 0;
    if (type.layout == telemetry::RecordLayout::Frame) {
      for (const std::string& line : archive.FrameLines(from, to)) {
        if (slot == capacity) break;
        tables.WritableRealtime(++slot).Assign(line);
      }
    } else {
      for (const ArchivedEntry& entry : archive.Entries(type.kind, from, to)) {
        if (slot == capacity) break;
        tables.WritableLabel(type.kind, ++slot) = entry.timeLabel;
        double* values = tables.WritableValues(type.kind, slot);
        // Only values 1 to valueCount are copied: with valueCount 3 and five values, count is 4
        // and k runs from 1 to 3. Value 0 is never written, and a shorter entry leaves its later
        // slots unwritten.
        const size_t count =
            std::min(entry.values.size(), static_cast<size_t>(type.valueCount) + 1);
        for (size_t k = 1; k < count; ++k) values[k] = entry.values[k];
      }
    }
    tables.State().Count(type.kind) = slot;
  }
  return tables;
}

}  // namespace archive
