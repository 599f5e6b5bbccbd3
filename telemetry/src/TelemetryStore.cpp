#include "telemetry/TelemetryStore.h"

namespace telemetry {

TelemetryStore::TelemetryStore()
    : realtime_(kTableSlots + 1), wod_(kTableSlots + 1), hrd_(kTableSlots + 1) {}

}  // namespace telemetry
