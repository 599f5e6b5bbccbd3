// Runs the benchmarks and prints the figures the viewer must reach, as ratios of one run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>

#include "BenchData.h"
#include "FigureReport.h"
#include "viewer/Startup.h"

namespace {

using bench::Figure;

// Several runs appear in more than one figure. FieldChartWithLimitsAndShadingReplot/1/0 is listed
// on its own and again against UpdateFieldChartReplot/1. ChannelMillion is measured itself and
// also serves as the baseline of ChannelAppendOne. Argument suffixes follow the registration:
// Args({1, 0}) yields /1/0, and BENCHMARK_CAPTURE with Arg(10000) yields /chain/10000.
// MillionReadInWindow/iterations:2 is set against a run of three iterations,
// ReadSplitMillion/iterations:3.
const Figure kFigures[] = {
    {"Open Log File flow, headless", "OpenLogSetHeadless", "ReadSplitBaseline", 3.0},
    {"LoadRealtimeLog alone", "ReaderAlone/0", "ReadSplitBaselineOne/0", 2.0},
    {"LoadWodLog alone", "ReaderAlone/1", "ReadSplitBaselineOne/1", 2.0},
    {"LoadHrdLog alone", "ReaderAlone/2", "ReadSplitBaselineOne/2", 2.0},
    {"load in the window vs headless", "OpenLogSetInWindow", "OpenLogSetHeadless", 1.25},
    {"UpdateFieldChart + replot, bars", "UpdateFieldChartReplot/1", nullptr, 16.0},
    {"UpdateFieldChart + replot, line", "UpdateFieldChartReplot/0", nullptr, 16.0},
    {"six-series group chart + replot", "GroupChartSixSeriesReplot", nullptr, 16.0},
    {"zoom or pan + replot, 50,000 bars", "ZoomAndPanReplot", nullptr, 16.0},
    {"FollowAppend vs full reload", "FollowAppend", "FollowFullReload", 0.05},
    {"open 1,000,000 frames (x 3)", "OpenMillionFrames/iterations:3",
     "ReadSplitMillion/iterations:3", 3.0},
    {"+ limits and eclipse shading, bars", "FieldChartWithLimitsAndShadingReplot/1/0", nullptr,
     16.0},
    {"+ limits, shading, time axis, bars", "FieldChartWithLimitsAndShadingReplot/1/1", nullptr,
     16.0},
    {"+ limits, shading, time axis, line", "FieldChartWithLimitsAndShadingReplot/0/1", nullptr,
     16.0},
    {"limits and shading vs plain, bars", "FieldChartWithLimitsAndShadingReplot/1/0",
     "UpdateFieldChartReplot/1", 1.5},
    {"limits, shading, time axis vs plain", "FieldChartWithLimitsAndShadingReplot/1/1",
     "UpdateFieldChartReplot/1", 1.5},
    {"chart window, 6 x 50,000 points, zoom", "ChartWindowSixPlotsZoomReplot", nullptr, 16.0},
    {"channel vs plain field, 1,000,000", "ChannelMillion", "PlainFieldMillion", 3.0},
    {"channel, one appended record vs all", "ChannelAppendOne", "ChannelMillion", 0.01},
    {"10,000 chained channels, loaded", "ChannelsFileLoad/chain/10000", nullptr, 2000.0},
    {"the chain upside down, loaded", "ChannelsFileLoad/upside_down/10000", nullptr, 2000.0},
    {"a 10,000-channel cycle, loaded", "ChannelsFileLoad/cycle/10000", nullptr, 2000.0},
    {"10,000 chained channels over a pass", "ChannelsOverAPass", nullptr, 2000.0},
    {"chained channels, 10,000 vs 1,000", "ChannelsFileLoad/chain/10000",
     "ChannelsFileLoad/chain/1000", 15.0},
    {"upside down, 10,000 vs 1,000", "ChannelsFileLoad/upside_down/10000",
     "ChannelsFileLoad/upside_down/1000", 15.0},
    {"channels in a cycle, 10,000 vs 1,000", "ChannelsFileLoad/cycle/10000",
     "ChannelsFileLoad/cycle/1000", 15.0},
    {"--dump-json of 150,000 x 3 vs its read", "DumpJson/iterations:3",
     "DumpReadAlone/iterations:3", 2.0},
    {"chart window, a frame appended, records", "ChartWindowAppendOne/0/0",
     "ChartWindowReadSixSeries/0", 0.05},
    {"chart window, a frame appended, UTC", "ChartWindowAppendOne/1/0",
     "ChartWindowReadSixSeries/1", 0.05},
    {"chart window, full table vs below, records", "ChartWindowAppendOne/0/1",
     "ChartWindowAppendOne/0/0", 2.0},
    {"chart window, full table vs below, UTC", "ChartWindowAppendOne/1/1",
     "ChartWindowAppendOne/1/0", 2.0},
    {"main window, time axis, eclipse, a frame", "MainWindowAppendOne/0",
     "MainWindowFieldChartWhole", 0.05},
    {"main window, a frame to a full table vs below", "MainWindowAppendOne/1",
     "MainWindowAppendOne/0", 1.5},
    {"open 1,000,000 frames (x 3) in the window", "MillionReadInWindow/iterations:2",
     "ReadSplitMillion/iterations:3", 2.37},
};

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is chosen only when QT_QPA_PLATFORM is unset or empty, so window
  // benchmarks can run without a display while a given platform is still respected.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The application must exist before any benchmark creates widgets. Constructed first, it takes
  // Qt's own arguments out of argv before Initialize sees them.
  QApplication application(argc, argv);
  viewer::ConfigureApplication();
  // Parses Google Benchmark's flags only after Qt has handled its own.
  benchmark::Initialize(&argc, argv);
  // This is BenchLog's first call, so a missing set is written here rather than inside the first
  // benchmark that reads it.
  std::printf("log set: %s\n", bench::BenchLog().c_str());
  bench::CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const int missed = bench::PrintFigures(kFigures, reporter.milliseconds);
  std::printf("%d figure(s) missed\n", missed);
  // The exit status is 0 however many figures were missed.
  return 0;
}
