#pragma once

#include <string>

#include "telemetry/TelemetryStore.h"

namespace telemetry {

// One line for the window: what the latest load passed over or could not take whole.
std::string SummariseLoadReport(const TelemetryStore& store);

}  // namespace telemetry
