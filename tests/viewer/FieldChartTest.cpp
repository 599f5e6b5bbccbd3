/*
 * Tests how UpdateFieldChart draws a chosen field from a TelemetryStore onto recording surfaces,
 * which keep what was drawn so it can be read back. The fixture's Update hands over the field
 * surface plus a WOD and an HRD group surface. Each test checks the resulting scale, row labels,
 * series and the list of calls made. Tests fill the store before updating, and some change the
 * store and then update or extend the chart again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RecordingSurface.h"
#include "StoreFilling.h"
#include "viewer/FieldChart.h"

using namespace viewer;

class FieldChart : public ::testing::Test {
 protected:
  std::unique_ptr<telemetry::TelemetryStore> store = std::make_unique<telemetry::TelemetryStore>();
  RecordingSurface field, wod, hrd;

  // Returns the time-span text for WOD fields, as the test on WOD fields checks, and no value in
  // the other cases tested here.
  std::optional<std::string> Update(int index, bool bars = true) {
    return UpdateFieldChart(
        index, bars, *store,
        ChartTargets{field, {{telemetry::LogKind::Wod, &wod}, {telemetry::LogKind::Hrd, &hrd}}});
  }
};

// The expected spacing is rows / 50 rounded half to even, and 50 rows or fewer keep the default:
// 125 / 50 = 2.5 gives 2, 175 / 50 = 3.5 gives 4, and 126 / 50 = 2.52 gives 3.
TEST_F(FieldChart, CategorySpacingHalvesToEven) {
  const struct {
    int rows;
    CategoryScale scale;
  } cases[] = {{0, {}},
               {50, {}},
               {51, {false, 1, 1}},
               {74, {false, 1, 1}},
               {75, {false, 2, 2}},
               {125, {false, 2, 2}},
               {126, {false, 3, 3}},
               {175, {false, 4, 4}},
               {1000, {false, 20, 20}},
               {50000, {false, 1000, 1000}}};
  for (const auto& c : cases) EXPECT_EQ(FieldCategoryScale(c.rows), c.scale) << c.rows;
}

TEST_F(FieldChart, RealtimeCategoryLabels) {
  // The label is the hour and minute cut from the time part, with or without a date in front. An
  // empty time text falls back to the row number.
  EXPECT_EQ(RealtimeCategoryLabel("2017-03-02 12:34:56 UTC", 3), "12:34");
  EXPECT_EQ(RealtimeCategoryLabel("12:34:56 UTC", 3), "12:34");
  EXPECT_EQ(RealtimeCategoryLabel("", 7), "7");
  EXPECT_EQ(RealtimeCategoryLabel("12:34 UTC", 2), std::nullopt);  // too short to cut
}

TEST_F(FieldChart, LabellingEndsAtATimeLabelTooShortToCut) {
  // Row 3's time label cannot be cut: it and every row after it stay unlabelled, also rows that
  // a followed log appends later.
  FillRealtime(*store, 5, 13, [](int r) { return std::to_string(r); });
  store->WritableRealtime(3).Assign(MarkerLine({{2, "12:34"}}));
  Update(13);
  EXPECT_EQ(field.rowLabels, (std::map<int, std::string>{{1, "12:00"}, {2, "12:00"}}));
  FillRealtime(*store, 7, 13, [](int r) { return std::to_string(r); });
  store->WritableRealtime(3).Assign(MarkerLine({{2, "12:34"}}));
  // The chart is extended rather than drawn anew, and the appended rows 6 and 7 must still be
  // unlabelled because labelling already stopped at row 3.
  ExtendFieldChart(13, 6, *store, field);
  ASSERT_EQ(field.grid.Rows(), 7);
  for (int row : {6, 7}) {
    const auto label = field.rowLabels.find(row);
    EXPECT_TRUE(label == field.rowLabels.end() || label->second.empty()) << row;
  }
}

TEST_F(FieldChart, ChartsARealtimeFieldWithTimeLabels) {
  // Row 2 holds the non-number "x", which is expected to chart as 0.
  FillRealtime(*store, 3, 13,
               [](int r) { return r == 2 ? std::string("x") : std::to_string(10 * r); });
  EXPECT_FALSE(Update(13, false).has_value());
  EXPECT_EQ(field.type, ChartType::Line);
  EXPECT_EQ(field.rowCount, 3);
  EXPECT_EQ(field.grid.series, (std::vector<std::vector<double>>{{10, 0, 30}}));
  EXPECT_EQ(field.rowLabels.at(1), "12:00");
  EXPECT_TRUE(field.SettingsDataThenLabels());
  EXPECT_EQ(wod.scale, (CategoryScale{false, 2, 2}));
  EXPECT_EQ(hrd.scale, (CategoryScale{false, 6, 6}));
  // A realtime field only rescales the group surfaces and draws no series on them.
  EXPECT_TRUE(wod.calls == std::vector<std::string>{"scale"});  // no group chart for real-time
}

TEST_F(FieldChart, EveryStoredRecordIsChartedBeyondSixteenBits) {
  FillRealtime(*store, 40000, 5, [](int r) { return std::to_string(r); });
  Update(5);
  ASSERT_EQ(field.grid.Rows(), 40000);
  EXPECT_EQ(field.grid.series[0].back(), 40000);
  // 40000 rows / 50 gives a spacing of 800.
  EXPECT_EQ(field.scale, (CategoryScale{false, 800, 800}));
  // The count is raised past the 50000 stored records, but the grid still holds only the records
  // the store keeps.
  store->State().Count(telemetry::LogKind::Realtime) =
      60000;  // counted beyond the table: the stored 50000 are charted
  Update(5);
  EXPECT_EQ(field.grid.Rows(), 50000);
}

TEST_F(FieldChart, WodFieldWithTimeSpanAndGroupChart) {
  FillWod(*store, 3);
  const auto span = Update(105);
  EXPECT_EQ(span, "time span: T1 UTC -> T3 UTC");
  EXPECT_EQ(field.grid.series[0], (std::vector<double>{5, 10, 15}));
  EXPECT_EQ(field.rowLabels, (std::map<int, std::string>{{1, "101"}, {2, "102"}, {3, "103"}}));
  EXPECT_EQ(wod.seriesCount, 6);  // the panel temperatures were drawn
}

TEST_F(FieldChart, HrdMagnetometerField) {
  FillHrd(*store, 2);
  Update(94);
  EXPECT_EQ(field.grid.series[0], (std::vector<double>{11, 22}));
  EXPECT_EQ(hrd.legends.at(4), "Mag Vector");
}

TEST_F(FieldChart, FieldsWithoutDataKeepTheChart) {
  FillWod(*store, 3);
  Update(105);
  const std::vector<double> before = field.grid.series[0];
  // The WOD fill gives these fields no data, so an update only sets the chart type and keeps the
  // earlier series.
  for (int index : {68, 100, 69, 98}) {
    field.calls.clear();
    EXPECT_FALSE(Update(index, false).has_value());
    EXPECT_EQ(field.calls, std::vector<std::string>{"type"}) << index;
    EXPECT_EQ(field.grid.series[0], before);
  }
}

TEST_F(FieldChart, NoWodRecordsEmptyTheChartAndDrawNoGroup) {
  store->State().Count(telemetry::LogKind::Wod) = 0;
  EXPECT_FALSE(Update(105).has_value());
  EXPECT_EQ(field.rowCount, 0);
  EXPECT_EQ(field.grid.Rows(), 0);
  EXPECT_EQ(wod.seriesCount, 0);
}

TEST_F(FieldChart, WodFieldsOutsideEveryGroupDrawNoGroupChart) {
  FillWod(*store, 2);
  // None of these fields lies in a group. The WOD surface is reset on each pass so that counts
  // from one field do not carry over to the next.
  for (int index : {101, 118, 119, 120}) {
    wod = RecordingSurface();
    Update(index);
    EXPECT_EQ(wod.seriesCount, 0) << index;
  }
}
