#include "viewer/GroupCharts.h"

#include <cmath>

#include "telemetry/FieldCatalogue.h"

namespace viewer {
namespace {

using telemetry::TelemetryStore;

constexpr Rgb kPalette[] = {{70, 130, 180}, {0, 206, 209}, {34, 139, 34},
                            {176, 48, 96},  {76, 28, 36},  {148, 0, 211}};

constexpr GroupSeries S(int element, int legendIndex, int colour) {
  return {element, legendIndex, {}, kPalette[colour]};
}

constexpr GroupChart kGroups[] = {
    {"WOD temperatures",
     GroupLog::Wod,
     102,
     104,
     117,
     4,
     {S(2, 102, 0), S(3, 103, 1), S(4, 104, 2), S(17, 117, 3)}},
    {"WOD panel temperatures",
     GroupLog::Wod,
     105,
     110,
     -1,
     6,
     {S(5, 105, 0), S(6, 106, 1), S(7, 107, 2), S(8, 108, 3), S(9, 109, 4), S(10, 110, 5)}},
    {"WOD sun sensors",
     GroupLog::Wod,
     111,
     116,
     -1,
     6,
     {S(11, 111, 0), S(12, 112, 1), S(13, 113, 2), S(14, 114, 3), S(15, 115, 4), S(16, 116, 5)}},
    {"HRD sun sensors",
     GroupLog::Hrd,
     85,
     90,
     -1,
     6,
     {S(2, 85, 0), S(3, 86, 1), S(4, 87, 2), S(5, 88, 3), S(6, 89, 4), S(7, 90, 5)}},
    {"HRD magnetometer",
     GroupLog::Hrd,
     91,
     97,
     -1,
     4,
     {GroupSeries{8, 91, {}, {176, 48, 96}}, GroupSeries{11, 94, {}, {34, 139, 34}},
      GroupSeries{14, 97, {}, {148, 0, 211}}, GroupSeries{0, -1, "Mag Vector", {255, 0, 0}}}},
};

template <typename Record>
double SeriesValue(const Record& record, int element) {
  if (element > 0) return record.Values[element];
  const double x = record.Values[8];
  const double y = record.Values[11];
  const double z = record.Values[14];
  return std::sqrt((x * x + y * y) + z * z);
}

template <typename Record>
ChartGrid BuildGrid(const GroupChart& group, const TelemetryStore& store, int rows) {
  ChartGrid grid;
  grid.series.resize(group.seriesCount);
  for (int k = 0; k < group.seriesCount; ++k) {
    std::vector<double>& values = grid.series[k];
    values.reserve(rows);
    for (int r = 1; r <= rows; ++r) {
      values.push_back(SeriesValue(store.Orbit<Record>(r), group.series[k].element));
    }
  }
  return grid;
}

}  // namespace

const GroupChart* GroupChartFor(int index) {
  for (const GroupChart& group : kGroups) {
    if ((index >= group.firstIndex && index <= group.lastIndex) || index == group.extraIndex) {
      return &group;
    }
  }
  return nullptr;
}

void DrawGroupChart(const GroupChart& group, const TelemetryStore& store, ChartSurface& surface) {
  const int32_t count = group.log == GroupLog::Wod ? store.WodCount : store.HrdCount;
  const int rows = store.StoredOf(count);
  surface.SetSeriesCount(group.seriesCount);
  surface.SetRowCount(rows);
  surface.SetSeriesType(ChartType::Line);
  for (int k = 0; k < group.seriesCount; ++k)
    surface.SetSeriesColour(k + 1, group.series[k].colour);
  for (int k = 0; k < group.seriesCount; ++k) {
    const GroupSeries& series = group.series[k];
    const std::string_view legend = series.legendIndex >= 0
                                        ? telemetry::FieldCatalogue::Caption(series.legendIndex)
                                        : series.fixedLegend;
    surface.SetSeriesLegend(k + 1, std::string(legend));
  }
  surface.SetData(group.log == GroupLog::Wod ? BuildGrid<telemetry::WodRecord>(group, store, rows)
                                             : BuildGrid<telemetry::HrdRecord>(group, store, rows));
  for (int r = 1; r <= rows; ++r) surface.SetRowLabel(r, std::to_string(r - rows));
}

}  // namespace viewer
