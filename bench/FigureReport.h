#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <span>
#include <string>
#include <vector>

namespace bench {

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
      // A run that failed has no figure: it is told as an error above the figures.
      if (run.iterations > 0 && !run.error_occurred) {
        const auto iterations = static_cast<double>(run.iterations);
        milliseconds[run.benchmark_name()] = {run.real_accumulated_time * 1000.0 / iterations,
                                              run.cpu_accumulated_time * 1000.0 / iterations};
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// A figure the program must reach: a benchmark's time against a baseline's of the same run, or
// against an absolute limit.
struct Figure {
  const char* what;
  const char* measured;
  const char* baseline;  // nullptr: an absolute time in milliseconds
  double limit;
};

// Prints each figure whose benchmarks ran, with its ratio; returns how many were missed.
int PrintFigures(std::span<const Figure> figures, const std::map<std::string, Timing>& ms);

}  // namespace bench
