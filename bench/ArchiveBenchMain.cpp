// Runs the archive's benchmarks and prints its figures as ratios of one run.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "ArchiveBenchData.h"
#include "FigureReport.h"

namespace {

using bench::Figure;

// Each entry names a figure, the run measured, the run it is set against (nullptr for none) and a
// number. The run names must match what Google Benchmark reports exactly, including suffixes such
// as /iterations:1 from Iterations(1) and /manual_time from manual timing; otherwise no
// measurement is found for that figure.
const Figure kFigures[] = {
    {"import of 1,000,000 frames in 300 sets", "ImportStationSets/iterations:1",
     "ReadStationSets/iterations:1", 3.0},
    {"import of the unchanged files", "ImportUnchanged", "ImportStationSets/iterations:1", 0.02},
    {"pass list of the archive", "PassList", "ImportOneLogSet", 0.1},
    {"one field over the whole mission", "WholeMissionField", nullptr, 16.0},
    {"one field over one day", "OneDayOfAField", nullptr, 16.0},
    {"exact statistics of one field over the whole mission", "WholeMissionStatistics", nullptr,
     16.0},
    {"the records of one pass", "RecordsOfAPass", nullptr, 16.0},
    {"import of the same into PostgreSQL vs into SQLite", "ImportStationSetsPostgres/iterations:1",
     "ImportStationSets/iterations:1", 2.0},
    {"one field over the whole mission, PostgreSQL vs SQLite", "WholeMissionFieldPostgres",
     "WholeMissionField", 2.0},
    {"exact statistics over the whole mission, PostgreSQL vs SQLite",
     "WholeMissionStatisticsPostgres", "WholeMissionStatistics", 2.0},
    {"a frame written at a station to the follower's line, SQLite, two watchers",
     "LiveArchive/Sqlite/iterations:20/manual_time", nullptr, 2000.0},
    {"a frame written at a station to the follower's line, PostgreSQL, two watchers",
     "LiveArchive/Postgres/iterations:20/manual_time", nullptr, 2000.0},
};

}  // namespace

int main(int argc, char** argv) {
  // Initialize takes Google Benchmark's own flags, such as --benchmark_filter, out of argv, so it
  // must run before RunSpecifiedBenchmarks.
  benchmark::Initialize(&argc, argv);
  // Prints which station sets the figures were taken on.
  std::printf("station sets: %s (%zu real-time logs)\n", bench::StationSetsFolder().c_str(),
              bench::StationSetLogs().size());
  bench::CollectingReporter reporter;
  // The reporter keeps each run's time, and PrintFigures reads those times once every run has
  // finished.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const int missed = bench::PrintFigures(kFigures, reporter.milliseconds);
  std::printf("%d figure(s) missed\n", missed);
  // Returns 0 even when figures are missed; the count appears only in the printed line.
  return 0;
}
