/*
 * Checks how field indices map to named chart groups and how a group chart is drawn from a
 * telemetry store onto a recording surface. GroupChartFor turns an index into a group or nullptr.
 * DrawGroupChart reads the group's series from the store and passes settings, data, colours,
 * legends and row labels to the surface, which the test then inspects.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RecordingSurface.h"
#include "StoreFilling.h"
#include "viewer/GroupCharts.h"

using namespace viewer;

// Group membership is not one range per group: 105 and 116 lie between 102 and 117 yet belong to
// other groups, so each index is checked on its own.
TEST(GroupCharts, IndicesPickTheirGroups) {
  const struct {
    int index;
    const char* group;
  } cases[] = {{85, "HRD sun sensors"},         {90, "HRD sun sensors"},
               {91, "HRD magnetometer"},        {97, "HRD magnetometer"},
               {102, "WOD temperatures"},       {117, "WOD temperatures"},
               {105, "WOD panel temperatures"}, {116, "WOD sun sensors"}};
  for (const auto& c : cases) {
    // ASSERT stops the loop before the next line can dereference a null group; the streamed index
    // names the failing case.
    ASSERT_NE(GroupChartFor(c.index), nullptr) << c.index;
    EXPECT_EQ(GroupChartFor(c.index)->name, c.group);
  }
  // These lie outside every group: before the HRD sun sensors, in the gap from 98 to 101 between
  // the magnetometer and the WOD groups, and past 117.
  for (int index : {0, 67, 84, 98, 100, 101, 118, 119, 120})
    EXPECT_EQ(GroupChartFor(index), nullptr);
}

TEST(GroupCharts, DrawsSeriesColoursLegendsAndRowLabels) {
  auto store = std::make_unique<telemetry::TelemetryStore>();
  FillHrd(*store, 3);
  RecordingSurface surface;
  // Index 89 lies inside the HRD sun sensor group, so this draws that whole group from the three
  // HRD records just filled.
  DrawGroupChart(*GroupChartFor(89), *store, surface);
  EXPECT_TRUE(surface.SettingsDataThenLabels());
  EXPECT_EQ(surface.seriesCount, 6);
  EXPECT_EQ(surface.seriesType, ChartType::Line);
  EXPECT_EQ(surface.legends.at(5), "Sun Sensor -X");
  // The grid's series are counted from 0, while legends and colours are keyed from 1 and above.
  EXPECT_EQ(surface.grid.series[4], (std::vector<double>{6, 12, 18}));  // element 6
  EXPECT_EQ(surface.colours.at(6), (Rgb{148, 0, 211}));
  // Three rows are labelled counting back to 0 at the last one: rows 1, 2 and 3 become -2, -1 and
  // 0.
  EXPECT_EQ(surface.rowLabels, (std::map<int, std::string>{{1, "-2"}, {2, "-1"}, {3, "0"}}));

  // The same surface is reused, so the WOD group's draw must replace the sun sensor group's series
  // count, legends, grid and colours.
  FillWod(*store, 2);
  DrawGroupChart(*GroupChartFor(117), *store, surface);
  EXPECT_EQ(surface.seriesCount, 4);
  EXPECT_EQ(surface.legends.at(4), "Battery Temp");
  EXPECT_EQ(surface.grid.series[3], (std::vector<double>{17, 34}));
  EXPECT_EQ(surface.colours.at(4), (Rgb{176, 48, 96}));
}

TEST(GroupCharts, MagnetometerMagnitude) {
  auto store = std::make_unique<telemetry::TelemetryStore>();
  store->WritableValues(telemetry::LogKind::Hrd, 1)[8] = 3;
  store->WritableValues(telemetry::LogKind::Hrd, 1)[11] = 4;
  store->WritableValues(telemetry::LogKind::Hrd, 1)[14] = 12;
  // Raising the count to 2 without writing slot 2 gives a second record of zeros, whose magnitude
  // must come out as 0.
  store->State().Count(telemetry::LogKind::Hrd) = 2;  // slot 2 holds zeros
  RecordingSurface surface;
  DrawGroupChart(*GroupChartFor(91), *store, surface);
  // The fourth series is the magnitude of the three components written above: sqrt(3² + 4² + 12²)
  // = sqrt(169) = 13 for record 1, and 0 for the zero record.
  EXPECT_EQ(surface.grid.series[3], (std::vector<double>{13, 0}));
  EXPECT_EQ(surface.colours.at(4), (Rgb{255, 0, 0}));
  EXPECT_EQ(surface.legends.at(1), "Magnetometer +X");
}
