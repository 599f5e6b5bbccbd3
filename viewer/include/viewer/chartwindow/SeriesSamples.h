#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "document/DerivedRecords.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/RecordTimes.h"
#include "telemetry/TelemetryStore.h"
#include "viewer/chartwindow/ChartKeys.h"

namespace viewer {

// One field's stored records as the chart window draws and measures them: the record's row, its
// key on the shared axis and its value.
struct SeriesSamples {
  std::vector<int> rows;
  std::vector<double> keys;
  std::vector<double> values;
  bool keysAscend = false;     // lets a stretch of keys be found by bisection
  std::vector<size_t> breaks;  // samples before which a line breaks: a gap between passes
  double step = 1;             // the usual key step: 1 record, or the median step in seconds
  size_t Size() const { return values.size(); }
};

using document::LogTimes;

// Every stored record of the field's log: in table order at their numbers, or (times given) in
// time order at their UTC times, leaving out records without a time and breaking the line at
// gaps.
SeriesSamples ReadSamples(const telemetry::TelemetryStore& store,
                          const telemetry::FieldEntry& field, KeyScale scale,
                          const LogTimes* times = nullptr);

// The samples after the log's records changed from slot first on: only the new records' values
// are read. Returns the first sample that changed (Size() when none did); none when the samples
// had to be read again whole (records placed among the old ones in time).
std::optional<size_t> ExtendSamples(SeriesSamples& samples, const telemetry::TelemetryStore& store,
                                    const telemetry::FieldEntry& field, KeyScale scale, int first,
                                    const LogTimes* times = nullptr);

// The oldest `dropped` records left the full table and every slot moved down by as many: their
// samples go, the others keep their values at their new rows (and numbers, on record numbers).
void ShiftSamples(SeriesSamples& samples, int dropped, KeyScale scale);

// The same for values already computed (a channel's: slot s at [s - 1], NaN for none) of the
// log's records; a record beyond the values has none.
SeriesSamples ReadSamples(const telemetry::TelemetryStore& store, telemetry::LogKind log,
                          std::span<const double> values, KeyScale scale,
                          const LogTimes* times = nullptr);
std::optional<size_t> ExtendSamples(SeriesSamples& samples, const telemetry::TelemetryStore& store,
                                    telemetry::LogKind log, std::span<const double> values,
                                    KeyScale scale, int first, const LogTimes* times = nullptr);

// The sample whose key lies nearest to key; none without samples.
std::optional<size_t> NearestSample(const SeriesSamples& samples, double key);

// The sample a cursor at key reads: the nearest one where the series has a value there, that is
// within its line or half a step beside a sample; none before its first record, after its last,
// inside a gap between passes and at a record without a value (NaN).
std::optional<size_t> SampleAt(const SeriesSamples& samples, double key);

}  // namespace viewer
