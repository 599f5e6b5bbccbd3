#pragma once

#include <vector>

#include "telemetry/TelemetryStore.h"

namespace viewer {

// For real-time records 1..rows: whether the satellite was in eclipse (its InEclipse field is 1).
std::vector<char> EclipseRows(const telemetry::TelemetryStore& store, int rows);

}  // namespace viewer
