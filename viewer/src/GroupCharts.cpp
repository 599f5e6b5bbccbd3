/*
 * Defines five group charts, each drawing up to six fields of one sibling log in fixed colours.
 * The magnetometer group adds a magnitude series computed from three axes. DrawGroupChart sets up
 * a whole surface from the store, and ExtendGroupChart re-reads rows from a given slot.
 * GroupChartFor maps a field to the first group drawing it, and GroupChartScale gives each sibling
 * log's label spacing. Field values are read through each field's catalogue element.
 */
#include "viewer/GroupCharts.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "telemetry/FieldCatalogue.h"

namespace viewer {
namespace {

using telemetry::LogKind;
using telemetry::TelemetryStore;

constexpr Rgb kPalette[] = {{70, 130, 180}, {0, 206, 209}, {34, 139, 34},
                            {176, 48, 96},  {76, 28, 36},  {148, 0, 211}};
// A marker in a series' field slot standing for the magnitude, not a catalogue field.
constexpr int kMagnitude = GroupSeries::kMagnitude;
constexpr char kMagnitudeLegend[] = "Mag Vector";
// The magnetometer axes whose magnitude the magnetometer group draws.
constexpr int kMagnetometerX = 91;
constexpr int kMagnetometerY = 94;
constexpr int kMagnetometerZ = 97;

// seriesCount says how many of the series entries a group uses.
constexpr GroupChart kGroups[] = {
    {"WOD temperatures",
     LogKind::Wod,
     4,
     {{{102, kPalette[0]}, {103, kPalette[1]}, {104, kPalette[2]}, {117, kPalette[3]}}}},
    {"WOD panel temperatures",
     LogKind::Wod,
     6,
     {{{105, kPalette[0]},
       {106, kPalette[1]},
       {107, kPalette[2]},
       {108, kPalette[3]},
       {109, kPalette[4]},
       {110, kPalette[5]}}}},
    {"WOD sun sensors",
     LogKind::Wod,
     6,
     {{{111, kPalette[0]},
       {112, kPalette[1]},
       {113, kPalette[2]},
       {114, kPalette[3]},
       {115, kPalette[4]},
       {116, kPalette[5]}}}},
    {"HRD sun sensors",
     LogKind::Hrd,
     6,
     {{{85, kPalette[0]},
       {86, kPalette[1]},
       {87, kPalette[2]},
       {88, kPalette[3]},
       {89, kPalette[4]},
       {90, kPalette[5]}}}},
    {"HRD magnetometer",
     LogKind::Hrd,
     4,
     {{{kMagnetometerX, {176, 48, 96}},
       {kMagnetometerY, {34, 139, 34}},
       {kMagnetometerZ, {148, 0, 211}},
       {kMagnitude, {255, 0, 0}}}}},
};

int ElementOf(int field) { return telemetry::FieldCatalogue::Find(field)->element; }

// Where each series' values come from: an element of the record's Values, or for the magnitude
// the elements of the three axes.
struct SeriesSource {
  int element = 0;
  std::array<int, 3> axes{};
};

// A positive element selects a single value; otherwise the three axes give the magnitude.
double SeriesValue(std::span<const double> values, const SeriesSource& source) {
  if (source.element > 0) return values[source.element];
  const double x = values[source.axes[0]];
  const double y = values[source.axes[1]];
  const double z = values[source.axes[2]];
  // Axes 3, 4 and 12 give sqrt(9 + 16 + 144) = 13.
  return std::sqrt((x * x + y * y) + z * z);
}

// Rows first..last of the group's series.
ChartGrid GroupRows(const GroupChart& group, const TelemetryStore& store, int first, int last) {
  ChartGrid grid;
  grid.series.resize(group.seriesCount);
  for (int k = 0; k < group.seriesCount; ++k) {
    SeriesSource source;
    if (group.series[k].field == kMagnitude) {
      source.axes = {ElementOf(kMagnetometerX), ElementOf(kMagnetometerY),
                     ElementOf(kMagnetometerZ)};
    } else {
      source.element = ElementOf(group.series[k].field);
    }
    std::vector<double>& values = grid.series[k];
    // With last below first, the reserve is 0 and the loop adds nothing.
    values.reserve(static_cast<size_t>(std::max(0, last - first + 1)));
    for (int r = first; r <= last; ++r) {
      values.push_back(SeriesValue(store.Entry(group.log, r).Values, source));
    }
  }
  return grid;
}

// The category scale of each sibling log's group chart: a label and a tick every d records.
struct PanelScale {
  LogKind log;
  int every;
};
constexpr PanelScale kPanelScales[] = {{LogKind::Wod, 2}, {LogKind::Hrd, 6}};

}  // namespace

CategoryScale GroupChartScale(LogKind log) {
  for (const PanelScale& scale : kPanelScales) {
    // Logs not in the table get a default-constructed scale.
    if (scale.log == log) return CategoryScale{false, scale.every, scale.every};
  }
  return CategoryScale{};
}

bool GroupChart::Draws(int index) const {
  for (int k = 0; k < seriesCount; ++k) {
    // The magnitude marker never counts as drawn, so GroupChartFor(kMagnitude) returns nullptr.
    if (series[k].field == index && index != kMagnitude) return true;
  }
  return false;
}

const GroupChart* GroupChartFor(int index) {
  for (const GroupChart& group : kGroups) {
    // The first group in table order that draws the field wins.
    if (group.Draws(index)) return &group;
  }
  return nullptr;
}

void DrawGroupChart(const GroupChart& group, const TelemetryStore& store, ChartSurface& surface) {
  const int rows = store.StoredCount(group.log);
  surface.SetSeriesCount(group.seriesCount);
  surface.SetRowCount(rows);
  surface.SetSeriesType(ChartType::Line);
  for (int k = 0; k < group.seriesCount; ++k) {
    // Surface series are numbered from 1.
    surface.SetSeriesColour(k + 1, group.series[k].colour);
  }
  for (int k = 0; k < group.seriesCount; ++k) {
    const int field = group.series[k].field;
    surface.SetSeriesLegend(k + 1, field == kMagnitude
                                       ? std::string(kMagnitudeLegend)
                                       : std::string(telemetry::FieldCatalogue::Caption(field)));
  }
  surface.SetData(GroupRows(group, store, 1, rows));
  // Row labels count back to the newest record: with 5 rows, the labels are -4, -3, -2, -1, 0.
  for (int r = 1; r <= rows; ++r) surface.SetRowLabel(r, std::to_string(r - rows));
}

void ExtendGroupChart(const GroupChart& group, int firstSlot, const TelemetryStore& store,
                      ChartSurface& surface) {
  const int rows = store.StoredCount(group.log);
  // Rows from firstSlot through the stored count are re-read; the labels are then renumbered from
  // the last row.
  surface.ReplaceRowsFrom(firstSlot, GroupRows(group, store, firstSlot, rows), {}, {});
  surface.LabelRowsFromLast();
}

}  // namespace viewer
