/*
 * Test helpers that fill a TelemetryStore's real-time, WOD and HRD tables with rows whose contents
 * follow from the row number alone, so a test can predict every value it later reads. Each helper
 * writes slots 1 through n and then sets the state's count for that log kind to n; the store
 * reports only that many rows.
 */
#pragma once

#include <string>

#include "LogLines.h"
#include "telemetry/LogTypes.h"
#include "telemetry/TelemetryStore.h"

// Fills n real-time slots: column `field` holds value(r), column 2 the time 12:mm:ss.
template <typename Value>
void FillRealtime(telemetry::TelemetryStore& store, int n, int field, Value value) {
  for (int r = 1; r <= n; ++r) {
    char time[32];
    // Minutes wrap every hour and seconds every minute: r = 75 gives "2017-03-02 12:01:15", and r
    // = 3600 comes back to 12:00:00.
    std::snprintf(time, sizeof time, "2017-03-02 12:%02d:%02d", (r / 60) % 60, r % 60);
    store.WritableRealtime(r).Assign(MarkerLine({{2, time}, {field, value(r)}}));
  }
  // The count is set last, once every slot it covers holds a row.
  store.State().Count(telemetry::LogKind::Realtime) = n;
}

// Fills n WOD slots: Values[1] = 100 + r, Values[k] = r * k, time label "T<r>".
inline void FillWod(telemetry::TelemetryStore& store, int n) {
  for (int r = 1; r <= n; ++r) {
    store.WritableLabel(telemetry::LogKind::Wod, r) = "T" + std::to_string(r);
    for (int k = 1; k <= telemetry::TypeOf(telemetry::LogKind::Wod).valueCount; ++k)
      store.WritableValues(telemetry::LogKind::Wod, r)[k] = r * k;
    // This overwrites the r * 1 the loop just wrote, so Values[1] stands apart from the other
    // columns.
    store.WritableValues(telemetry::LogKind::Wod, r)[1] = 100 + r;
  }
  store.State().Count(telemetry::LogKind::Wod) = n;
}

// Fills n HRD slots: time label "H<r>" and Values[k] = r * k, with no special first column.
inline void FillHrd(telemetry::TelemetryStore& store, int n) {
  for (int r = 1; r <= n; ++r) {
    store.WritableLabel(telemetry::LogKind::Hrd, r) = "H" + std::to_string(r);
    for (int k = 1; k <= telemetry::TypeOf(telemetry::LogKind::Hrd).valueCount; ++k)
      store.WritableValues(telemetry::LogKind::Hrd, r)[k] = r * k;
  }
  store.State().Count(telemetry::LogKind::Hrd) = n;
}
