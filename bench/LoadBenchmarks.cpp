// Reading a 50,000 x 3 log set: the readers alone, the whole flow headless and in the window,
// each beside the floor of reading and splitting the same bytes.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <memory>

#include "BenchData.h"
#include "document/LogDocument.h"
#include "telemetry/LogSet.h"
#include "viewer/FieldChart.h"
#include "viewer/MainWindow.h"
#include "viewer/Prompts.h"
#include "viewer/QcpChartSurface.h"

namespace {

using telemetry::LoadListener;
using telemetry::TelemetryStore;

// Index 0 is the realtime log, 1 its WOD file and 2 its HRD file, as ReaderAlone and
// ReadSplitBaselineOne pass them, so kind must be 0, 1 or 2. The static array builds the paths
// once, on the first call.
const std::string& Path(int kind) {
  static const std::string paths[] = {bench::BenchLog(), telemetry::WodPathFor(bench::BenchLog()),
                                      telemetry::HrdPathFor(bench::BenchLog())};
  return paths[kind];
}

// This is the floor the whole-set figures are set against: all three files read and split in turn.
void ReadSplitBaseline(benchmark::State& state) {
  for (auto _ : state) {
    for (int kind = 0; kind < 3; ++kind) benchmark::DoNotOptimize(bench::ReadAndSplit(Path(kind)));
  }
}
BENCHMARK(ReadSplitBaseline)->Unit(benchmark::kMillisecond);

void ReadSplitBaselineOne(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(bench::ReadAndSplit(Path(static_cast<int>(state.range(0)))));
}
BENCHMARK(ReadSplitBaselineOne)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// ResetCounts runs before each pass so that every iteration starts the counts over rather than
// adding to the previous pass's records.
void ReaderAlone(benchmark::State& state) {
  auto store = std::make_unique<TelemetryStore>();
  LoadListener quiet;
  const int kind = static_cast<int>(state.range(0));
  for (auto _ : state) {
    store->State().ResetCounts();
    if (kind == 0) telemetry::LoadRealtimeLog(Path(0), *store, quiet);
    if (kind == 1) telemetry::LoadWodLog(Path(1), *store, quiet);
    if (kind == 2) telemetry::LoadHrdLog(Path(2), *store, quiet);
  }
}
BENCHMARK(ReaderAlone)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// This is the whole flow without a window: read the set, chart field 5 with the WOD and HRD
// surfaces, then render the field chart to a 697 x 281 pixmap so that the drawing is in the figure
// too.
void OpenLogSetHeadless(benchmark::State& state) {
  auto store = std::make_unique<TelemetryStore>();
  LoadListener quiet;
  QCustomPlot field, wod, hrd;
  field.resize(697, 281);
  viewer::QcpChartSurface fieldSurface(&field), wodSurface(&wod), hrdSurface(&hrd);
  for (auto _ : state) {
    store->State().ResetCounts();
    telemetry::ReadLogSet({bench::BenchLog()}, *store, quiet);
    viewer::UpdateFieldChart(
        5, true, *store,
        {fieldSurface,
         {{telemetry::LogKind::Wod, &wodSurface}, {telemetry::LogKind::Hrd, &hrdSurface}}});
    benchmark::DoNotOptimize(field.toPixmap(697, 281));
  }
}
BENCHMARK(OpenLogSetHeadless)->Unit(benchmark::kMillisecond);

// WaitUntilRead returns once the read ends. The explicit replot and processEvents then take in the
// chart's update, so each iteration covers the drawing as well as the read.
void OpenLogSetInWindow(benchmark::State& state) {
  document::LogDocument document;
  viewer::ConsolePrompts prompts;
  viewer::MainWindow window(document, prompts);
  window.show();
  QApplication::processEvents();
  auto* fieldChart = window.findChild<QCustomPlot*>("MSChart1");
  for (auto _ : state) {
    window.OpenChosenFiles({bench::BenchLog()});
    document.WaitUntilRead();
    fieldChart->replot();
    QApplication::processEvents();
  }
}
BENCHMARK(OpenLogSetInWindow)->Unit(benchmark::kMillisecond);

}  // namespace
