#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "telemetry/LogKind.h"
#include "telemetry/TelemetryStore.h"
#include "viewer/ChartSurface.h"

namespace viewer {

// What a chart's readout and its CSV export say about its rows: the records of the log the
// chart shows, their times from that log's table, and the series' names and values. It holds
// no widget, so its rules are tested on their own.
class ChartReadout {
 public:
  struct Shown {
    // The log whose records the chart's rows are; none before anything is charted.
    std::function<std::optional<telemetry::LogKind>()> log;
    // The name of series k (from 1); empty for an unnamed series.
    std::function<QString(int series)> seriesName;
    // Whether the rows stand on a time axis: their times are then given whole in ISO 8601.
    // Without it they never do.
    std::function<bool()> timeAxis = {};
  };

  // loading says whether a load is refilling the tables: rows have no time then.
  ChartReadout(const telemetry::TelemetryStore& store, Shown shown, std::function<bool()> loading);

  // The whole time of a row's record ("2017-03-02 12:00:02 UTC", on a time axis
  // "2017-03-02T12:00:02Z"), or empty.
  QString TimeOfRow(int row) const;
  // "Record 2   (12:00)", the time, then a line "name: value" a series.
  QString Text(int row, const QString& label, const ChartGrid& grid) const;
  // The given rows (from 1, in the order given): row number, the whole time, category label and
  // one column a series, with a header.
  QString Csv(const ChartGrid& grid, const std::function<QString(int row)>& labelOfRow,
              const std::vector<int>& rows) const;

 private:
  QString SeriesName(int series) const;

  const telemetry::TelemetryStore& store_;
  Shown shown_;
  std::function<bool()> loading_;
};

}  // namespace viewer
