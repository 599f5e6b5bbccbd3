#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/FieldCatalogue.h"
#include "telemetry/LogKind.h"

namespace archive {

// The number the archive keeps for a log: its index in the log type table (0 real-time, 1 WOD,
// 2 HRD).
int LogNumber(telemetry::LogKind log);

// The series the reduced data keeps for one log: every charted field of the catalogue, in its
// order. When the list changes, the archive sees another layout text and rebuilds its reduced
// data. (Computed channels keep rows of their own.)
std::span<const telemetry::FieldEntry* const> SeriesOf(telemetry::LogKind log);
// The names of the log's series, one a line, as the archive keeps them to notice a change.
std::string SeriesLayoutText(telemetry::LogKind log);

struct SeriesPlace {
  telemetry::LogKind log;
  int position;  // in SeriesOf(log)
};
// A series by its qualified name ("PanelVoltX", "WOD:Battery Temp"), or nothing.
std::optional<SeriesPlace> FindSeries(std::string_view name);

// The values of every series of a record, as the charts read them: a real-time line's columns
// through NumericValue, a WOD or HRD entry's values as stored (index 1..N).
void RealtimeSeriesValues(std::string_view line, std::vector<double>& values);
void OrbitSeriesValues(telemetry::LogKind log, std::span<const double> entryValues,
                       std::vector<double>& values);

}  // namespace archive
