#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "LogLines.h"
#include "telemetry/TelemetryStore.h"

// One real-time record for channel tests: its time (column 2) and the texts of PanelVoltX
// (column 5) and PanelCurrentX (column 9); BattVolt0 (column 8) is always 0.
struct RealtimeRow {
  std::string time;
  std::string voltX;
  std::string currentX;
};

inline void FillRows(telemetry::TelemetryStore& store, const std::vector<RealtimeRow>& rows,
                     int firstSlot = 1) {
  int slot = firstSlot;
  for (const RealtimeRow& row : rows) {
    store.WritableRealtime(slot++).Assign(
        MarkerLine({{2, row.time}, {5, row.voltX}, {8, "0"}, {9, row.currentX}}));
  }
  store.State().Count(telemetry::LogKind::Realtime) =
      std::max(store.State().Count(telemetry::LogKind::Realtime), slot - 1);
}
