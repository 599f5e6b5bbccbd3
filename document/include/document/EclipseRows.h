#pragma once

#include <optional>
#include <vector>

#include "telemetry/TelemetryStore.h"

namespace document {

// For real-time records 1..rows: whether the satellite was in eclipse (its InEclipse field is 1).
std::vector<char> EclipseRows(const telemetry::TelemetryStore& store, int rows);
// The same kept up to date: the flags of records first.. replaced by those stored now (or up to
// rows), the earlier ones kept.
void AppendEclipseRows(const telemetry::TelemetryStore& store, int first, std::vector<char>& flags,
                       std::optional<int> rows = std::nullopt);

}  // namespace document
