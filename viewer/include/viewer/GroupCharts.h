#pragma once

#include <array>
#include <string_view>

#include "telemetry/TelemetryStore.h"
#include "viewer/ChartSurface.h"

namespace viewer {

enum class GroupLog { Wod, Hrd };

// Where a series' value comes from: an element of the record's Values, or the magnitude of the
// three magnetometer axes.
struct GroupSeries {
  int element;      // 0 for the magnitude
  int legendIndex;  // the selector whose caption is the legend; -1 for a fixed text
  std::string_view fixedLegend;
  Rgb colour;
};

struct GroupChart {
  std::string_view name;
  GroupLog log;
  int firstIndex;  // selector indices that draw this group
  int lastIndex;
  int extraIndex;  // one more selector outside the range, -1 when none
  int seriesCount;
  std::array<GroupSeries, 6> series;
};

// The group a selector index belongs to, or nullptr.
const GroupChart* GroupChartFor(int index);

// Draws one group over the records of its log (N rows, labelled r - N).
void DrawGroupChart(const GroupChart& group, const telemetry::TelemetryStore& store,
                    ChartSurface& surface);

}  // namespace viewer
