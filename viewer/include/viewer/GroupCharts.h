#pragma once

#include <array>
#include <string_view>

#include "telemetry/LogKind.h"
#include "telemetry/TelemetryStore.h"
#include "viewer/ChartSurface.h"

namespace viewer {

// One line of a group chart: a field of the group's log (its values, its caption as the
// legend), or the magnitude of the three magnetometer axes under a fixed legend.
struct GroupSeries {
  int field;  // selector index; kMagnitude for the magnetometer magnitude
  Rgb colour;
  static constexpr int kMagnitude = -1;
};

// A group chart is drawn whenever one of its fields is charted.
struct GroupChart {
  std::string_view name;
  telemetry::LogKind log;
  int seriesCount;
  std::array<GroupSeries, 6> series;
  bool Draws(int index) const;
};

// The category scale of a sibling log's group chart.
CategoryScale GroupChartScale(telemetry::LogKind log);

// The group a selector index belongs to, or nullptr.
const GroupChart* GroupChartFor(int index);

// Draws one group over the records of its log (N rows, labelled r - N).
void DrawGroupChart(const GroupChart& group, const telemetry::TelemetryStore& store,
                    ChartSurface& surface);

// The group's chart after the records of its log changed from firstSlot on (a followed log grew):
// those rows drawn anew, every label counted again from the last row, the user's view kept.
void ExtendGroupChart(const GroupChart& group, int firstSlot,
                      const telemetry::TelemetryStore& store, ChartSurface& surface);

}  // namespace viewer
