// Charting 50,000 rows and drawing them into a chart of the window's size.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include "BenchData.h"
#include "document/EclipseRows.h"
#include "telemetry/LogSet.h"
#include "telemetry/RecordTimes.h"
#include "viewer/FieldChart.h"
#include "viewer/GroupCharts.h"
#include "viewer/LimitChecks.h"
#include "viewer/QcpChartSurface.h"

namespace {

using bench::LoadedStore;
using telemetry::TelemetryStore;

struct Charts {
  QCustomPlot field, wod, hrd;
  viewer::QcpChartSurface fieldSurface{&field}, wodSurface{&wod}, hrdSurface{&hrd};
  Charts() {
    field.resize(697, 281);
    wod.resize(553, 345);
    hrd.resize(553, 345);
  }
  viewer::ChartTargets Targets() {
    return {fieldSurface,
            {{telemetry::LogKind::Wod, &wodSurface}, {telemetry::LogKind::Hrd, &hrdSurface}}};
  }
};

// state.range(0): 1 bars, 0 line
void UpdateFieldChartReplot(benchmark::State& state) {
  const TelemetryStore& store = LoadedStore();
  Charts charts;
  for (auto _ : state) {
    viewer::UpdateFieldChart(5, state.range(0) == 1, store, charts.Targets());
    benchmark::DoNotOptimize(charts.field.toPixmap(697, 281));
  }
}
BENCHMARK(UpdateFieldChartReplot)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Only the drawing: the chart already holds its 50,000 rows.
void FieldChartReplotOnly(benchmark::State& state) {
  const TelemetryStore& store = LoadedStore();
  Charts charts;
  viewer::UpdateFieldChart(5, state.range(0) == 1, store, charts.Targets());
  for (auto _ : state) benchmark::DoNotOptimize(charts.field.toPixmap(697, 281));
}
BENCHMARK(FieldChartReplotOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Wheel and drag on the field chart: a new range of 50,000 bars in view, then drawn.
void ZoomAndPanReplot(benchmark::State& state) {
  const TelemetryStore& store = LoadedStore();
  Charts charts;
  viewer::UpdateFieldChart(5, true, store, charts.Targets());
  int step = 0;
  for (auto _ : state) {
    const double width = 50000.0 / (1 + step % 8);  // zoom in, step by step
    const double start = (step * 997) % static_cast<int>(50000 - width + 1);  // and pan
    charts.field.xAxis->setRange(start + 0.5, start + width + 0.5);
    benchmark::DoNotOptimize(charts.field.toPixmap(697, 281));
    ++step;
  }
}
BENCHMARK(ZoomAndPanReplot)->Unit(benchmark::kMillisecond);

// The field chart as the operator's options draw it: limit lines, the rows outside them in their
// colours, eclipse shading behind the real-time records, and with state.range(1) the records at
// their UTC times. state.range(0): 1 bars, 0 line. The window keeps record times and eclipse
// flags per read of the set, so charting a field takes them as they were read.
void FieldChartWithLimitsAndShadingReplot(benchmark::State& state) {
  const TelemetryStore& store = LoadedStore();
  Charts charts;
  const bool onTime = state.range(1) == 1;
  const config::FieldLimits limits{{}, 2500, {}, 2700};  // PanelVoltX
  viewer::QcpChartSurface& surface = charts.fieldSurface;
  const int records = store.StoredCount(telemetry::LogKind::Realtime);
  const std::vector<double> recordTimes =
      telemetry::RecordTimes(store, telemetry::LogKind::Realtime);
  const std::vector<char> eclipse = document::EclipseRows(store, records);
  const auto times = [&](int rows, bool) -> std::optional<std::vector<double>> {
    if (!onTime || rows != records) return std::nullopt;
    return recordTimes;
  };
  const auto marks = [&](int rows, bool) {
    viewer::ChartMarks drawn;
    if (surface.Grid().series.empty()) return drawn;  // nothing charted yet
    drawn = viewer::LimitMarks(limits, surface.Grid().series.front());
    if (rows == records) drawn.shaded = eclipse;
    return drawn;
  };
  surface.SetRowSources({times, marks});
  for (auto _ : state) {
    viewer::UpdateFieldChart(5, state.range(0) == 1, store, charts.Targets());
    benchmark::DoNotOptimize(charts.field.toPixmap(697, 281));
  }
}
BENCHMARK(FieldChartWithLimitsAndShadingReplot)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

void GroupChartSixSeriesReplot(benchmark::State& state) {
  const TelemetryStore& store = LoadedStore();
  Charts charts;
  charts.wodSurface.SetCategoryScale({false, 2, 2});
  for (auto _ : state) {
    viewer::DrawGroupChart(*viewer::GroupChartFor(105), store, charts.wodSurface);
    benchmark::DoNotOptimize(charts.wod.toPixmap(553, 345));
  }
}
BENCHMARK(GroupChartSixSeriesReplot)->Unit(benchmark::kMillisecond);

}  // namespace
