// Runs the benchmarks and prints the figures the viewer must reach, as ratios of one run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <string>

#include "BenchData.h"
#include "viewer/Startup.h"

namespace {

struct Timing {
  double wall = 0;  // milliseconds per iteration
  double cpu = 0;
};

// Keeps every result's mean wall and CPU time per iteration by benchmark name. The CPU time's
// ratio is the steadier one on a machine that others share.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, Timing> milliseconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations > 0) {
        const auto iterations = static_cast<double>(run.iterations);
        milliseconds[run.benchmark_name()] = {run.real_accumulated_time * 1000.0 / iterations,
                                              run.cpu_accumulated_time * 1000.0 / iterations};
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

struct Figure {
  const char* what;
  const char* measured;
  const char* baseline;  // nullptr: an absolute time in milliseconds
  double limit;
};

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
};

int PrintFigures(const std::map<std::string, Timing>& ms) {
  int missed = 0;
  std::printf("\n%-36s %12s %12s %10s %10s  %s\n", "figure", "measured", "baseline", "ratio",
              "CPU ratio", "target");
  for (const Figure& f : kFigures) {
    const auto measured = ms.find(f.measured);
    if (measured == ms.end()) continue;  // filtered out
    if (f.baseline == nullptr) {
      const bool met = measured->second.wall < f.limit;
      missed += met ? 0 : 1;
      std::printf("%-36s %9.2f ms %12s %10s %10s  < %.0f ms %s\n", f.what, measured->second.wall,
                  "", "", "", f.limit, met ? "met" : "MISSED");
      continue;
    }
    const auto baseline = ms.find(f.baseline);
    if (baseline == ms.end()) continue;
    const double ratio = measured->second.wall / baseline->second.wall;
    const double cpuRatio = measured->second.cpu / baseline->second.cpu;
    const bool met = ratio <= f.limit;
    missed += met ? 0 : 1;
    std::printf("%-36s %9.2f ms %9.2f ms %10.3f %10.3f  <= %.2f %s\n", f.what,
                measured->second.wall, baseline->second.wall, ratio, cpuRatio, f.limit,
                met ? "met" : "MISSED");
  }
  return missed;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  viewer::ConfigureApplication();
  benchmark::Initialize(&argc, argv);
  std::printf("log set: %s\n", bench::BenchLog().c_str());
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const int missed = PrintFigures(reporter.milliseconds);
  std::printf("%d figure(s) missed\n", missed);
  return 0;
}
