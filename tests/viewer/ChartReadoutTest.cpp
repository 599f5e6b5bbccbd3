/*
 * Tests ChartReadout over a TelemetryStore filled by helpers, checking row times, readout text and
 * CSV export. The log shown, the series names and the loading flag live in fixture fields that the
 * readout's callbacks read on every call, so a test can change them between calls.
 */
#include <gtest/gtest.h>

#include <memory>

#include "StoreFilling.h"
#include "viewer/ChartReadout.h"

using telemetry::LogKind;
using viewer::ChartGrid;
using viewer::ChartReadout;

class ChartReadoutTest : public ::testing::Test {
 protected:
  // store is declared before readout, so it is built first and outlives the reference readout
  // keeps to it.
  std::unique_ptr<telemetry::TelemetryStore> store = std::make_unique<telemetry::TelemetryStore>();
  std::optional<LogKind> log;
  std::vector<QString> names;
  bool loading = false;
  ChartReadout readout{
      *store,
      {[this] { return log; },
       [this](int k) { return k <= static_cast<int>(names.size()) ? names[k - 1] : QString(); }},
      [this] { return loading; }};
};

TEST_F(ChartReadoutTest, TimesComeFromTheTableOfTheShownLog) {
  FillRealtime(*store, 2, 5, [](int r) { return std::to_string(r); });
  FillWod(*store, 2);
  store->WritableLabel(LogKind::Wod, 2).clear();
  const struct {
    std::optional<LogKind> log;
    int row;
    const char* time;
  } cases[] = {{LogKind::Realtime, 2, "2017-03-02 12:00:02 UTC"},
               {LogKind::Wod, 1, "T1 UTC"},
               {LogKind::Wod, 2, ""},  // an empty label gets no " UTC"
               {LogKind::Hrd, 1, ""},
               {std::nullopt, 1, ""}};
  for (const auto& c : cases) {
    log = c.log;
    EXPECT_EQ(readout.TimeOfRow(c.row), c.time) << c.row;
  }
  log = LogKind::Realtime;
  loading = true;  // the slots may hold the next set's records
  EXPECT_EQ(readout.TimeOfRow(2), "");
}

TEST_F(ChartReadoutTest, TextNamesRecordLabelTimeAndEverySeries) {
  FillWod(*store, 2);
  log = LogKind::Wod;
  names = {"Panel Temp +X", ""};
  const ChartGrid grid{{{1.5, 435.0119}, {-3, 1e-7}}};
  EXPECT_EQ(readout.Text(2, "-1", grid),
            "Record 2   (-1)\nT2 UTC\nPanel Temp +X: 435.0119\nvalue: 1e-07");
  // The grid holds two rows, so row 3 gets only its record line.
  EXPECT_EQ(readout.Text(3, "", grid), "Record 3");  // beyond the rows: nothing to read out
}

TEST_F(ChartReadoutTest, CsvHasAHeaderTheWholeTimeAndQuotesWhatNeedsIt) {
  FillRealtime(*store, 2, 5, [](int r) { return std::to_string(r); });
  log = LogKind::Realtime;
  names = {"PanelVoltX (mV)"};
  const ChartGrid grid{{{11, 435.0119}}};
  const auto labels = [](int row) { return QString(row == 1 ? "12:00" : "a,\"b\""); };
  EXPECT_EQ(readout.Csv(grid, labels, {1, 2}),
            "row,time,label,PanelVoltX (mV)\r\n1,2017-03-02 12:00:01 UTC,12:00,11\r\n"
            "2,2017-03-02 12:00:02 UTC,\"a,\"\"b\"\"\",435.0119\r\n");
  // Row 9 lies past the grid's two rows, so only the header and row 2 remain.
  EXPECT_EQ(readout.Csv(grid, labels, {2, 9}).count("\r\n"), 2);  // rows beyond the grid left out
  names = {};
  EXPECT_TRUE(readout.Csv(grid, labels, {1, 2}).startsWith("row,time,label,series 1\r\n"));
}
