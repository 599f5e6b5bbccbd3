#pragma once

#include <cstdint>

#include "archive/Archive.h"
#include "telemetry/TelemetryStore.h"

namespace archive {

// What the archive holds of a span of time as the tables of a log set: its frames in time order
// and every sibling log's entries of the span, up to the capacity's slots a log (the earliest
// first).
telemetry::TelemetryStore TablesOfSpan(Archive& archive, double from, double to, int32_t capacity);

}  // namespace archive
