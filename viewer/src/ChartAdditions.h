#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "config/Limits.h"
#include "telemetry/LogKind.h"
#include "telemetry/TelemetryStore.h"
#include "viewer/ChartMarks.h"
#include "viewer/ViewerState.h"

namespace viewer {

class ChartInteraction;
class ChartOptions;
class FieldSelection;
class QcpChartSurface;

// What the operator's options add to the charts: the times their rows stand at, limit marks and
// eclipse shading on the field chart, the titles of saved pictures, and the moves to records
// with a field outside its limits.
class ChartAdditions {
 public:
  // storeVersion changes whenever a read of the log set starts or ends.
  ChartAdditions(const telemetry::TelemetryStore& store, const ViewerState& state,
                 const FieldSelection& selection, const ChartOptions& options,
                 std::function<int()> storeVersion);

  // A chart whose rows are records of log, or for the field chart (no log) of its field's log.
  void Add(QcpChartSurface& surface, std::optional<telemetry::LogKind> log,
           ChartInteraction& interaction);
  void UseLimits(config::Limits limits);
  const config::Limits& Limits() const { return limits_; }
  // Draws every chart again after an option or the limits changed.
  void Refresh();

  // The record a move from slot `from` (step 1 forward, -1 back) lands on, if any, and what the
  // status line says about it.
  std::optional<int> StepToOutOfLimitRecord(int from, int step, QString& status) const;

 private:
  struct Chart {
    QcpChartSurface* surface;
    std::optional<telemetry::LogKind> log;
    int grids = -1;        // the surface's grid count when its rows were last asked about
    int storeVersion = 0;  // the store's version then
  };
  std::optional<telemetry::LogKind> LogOf(const Chart& chart) const;
  // Whether the chart's rows are still the store's records: a chart that kept its rows over a
  // later load (a group chart is not redrawn by a load) must not take the new records' times.
  bool RowsAreCurrent(Chart& chart) const;
  std::optional<std::vector<double>> Times(Chart& chart, int rows) const;
  ChartMarks Marks(Chart& chart, int rows) const;
  QString PictureTitleOf(Chart& chart) const;

  const telemetry::TelemetryStore& store_;
  const ViewerState& state_;
  const FieldSelection& selection_;
  const ChartOptions& options_;
  std::function<int()> storeVersion_;
  // Record times and eclipse flags depend only on what was read, not on the field charted: kept
  // per read of the set (store version) and row count, so choosing another field, zooming or a
  // new option does not read every record's line again.
  template <typename Value>
  struct Kept {
    int version = -1;
    int rows = -1;
    Value value;
  };
  mutable std::array<Kept<std::vector<double>>, 3> times_;  // by LogKind
  mutable Kept<std::vector<char>> eclipse_;
  config::Limits limits_;
  std::vector<std::unique_ptr<Chart>> charts_;
};

}  // namespace viewer
