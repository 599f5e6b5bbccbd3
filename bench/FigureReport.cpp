/*
 * Turns the timings a CollectingReporter gathered into a table, one row per figure, and counts the
 * figures missed. Without a baseline, the wall time must stay strictly below an absolute limit in
 * milliseconds. With a baseline, the ratio of wall times must be at most the limit.
 */
#include "FigureReport.h"

#include <cstdio>

namespace bench {

int PrintFigures(std::span<const Figure> figures, const std::map<std::string, Timing>& ms) {
  int missed = 0;
  std::printf("\n%-36s %12s %12s %10s %10s  %s\n", "figure", "measured", "baseline", "ratio",
              "CPU ratio", "target");
  for (const Figure& f : figures) {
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
    // A figure whose baseline did not run is left out, so it counts as neither met nor missed.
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

}  // namespace bench
