#pragma once

#include <string>

#include "telemetry/TelemetryStore.h"

namespace telemetry {

// One line for the window: what the latest load passed over or could not take whole.
std::string SummariseLoadReport(const TelemetryStore& store);

// For the status line when a log has more records than the table holds, in words:
// "150000 frames, 50000 shown: raise RECORDS in conf.ini". Empty when every record is stored.
std::string CapacityNotice(const TelemetryStore& store);

}  // namespace telemetry
