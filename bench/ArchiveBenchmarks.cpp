// The archive's figures: importing a mission of two stations against reading the same files
// into the viewer's tables, importing them again, the pass list and the reduced-data queries.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "ArchiveBenchData.h"
#include "archive/Archive.h"
#include "telemetry/LogSet.h"
#include "telemetry/TelemetryStore.h"
#include "telemetry/TextOrder.h"

namespace {

namespace fs = std::filesystem;

class Quiet : public archive::ImportListener {};

void RemoveArchive(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
}

// What an earlier benchmark wrote is on the disk before an import is timed: its write-back would
// otherwise fall into the import's time.
void SettleDisk() { ::sync(); }

// The viewer's headless read of every set, RECORDS=1000000: the baseline of the import.
void ReadStationSets(benchmark::State& state) {
  std::vector<std::string> logs = bench::StationSetLogs();
  telemetry::SortAsFileList(logs);
  for (auto _ : state) {
    auto store = std::make_unique<telemetry::TelemetryStore>(1000000);
    telemetry::LoadListener quiet;
    store->State().ResetCounts();
    telemetry::ReadLogSet(logs, *store, quiet);
    benchmark::DoNotOptimize(store->State().Count(telemetry::LogKind::Realtime));
  }
}
BENCHMARK(ReadStationSets)->Unit(benchmark::kMillisecond)->Iterations(1);

void ImportStationSets(benchmark::State& state) {
  const std::string path = bench::ArchivePath();
  for (auto _ : state) {
    state.PauseTiming();
    RemoveArchive(path);
    SettleDisk();
    state.ResumeTiming();
    Quiet quiet;
    const archive::ImportSummary summary =
        archive::Archive::OpenSqlite(path, archive::IfMissing::Make)
            ->Import({bench::StationSetsFolder()}, {}, quiet);
    state.counters["frames_new"] = static_cast<double>(summary.framesNew);
    state.counters["frames_duplicate"] = static_cast<double>(summary.framesDuplicate);
  }
  state.counters["archive_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
BENCHMARK(ImportStationSets)->Unit(benchmark::kMillisecond)->Iterations(1);

void ImportUnchanged(benchmark::State& state) {
  auto archive = archive::Archive::OpenSqlite(bench::ArchivePath());
  for (auto _ : state) {
    Quiet quiet;
    benchmark::DoNotOptimize(archive->Import({bench::StationSetsFolder()}, {}, quiet));
  }
}
BENCHMARK(ImportUnchanged)->Unit(benchmark::kMillisecond);

// One day's set of one station into an archive of its own.
void ImportOneLogSet(benchmark::State& state) {
  const std::string path = bench::ArchivePath() + ".one";
  const std::string log = bench::StationSetLogs().front();
  for (auto _ : state) {
    state.PauseTiming();
    RemoveArchive(path);
    auto archive = archive::Archive::OpenSqlite(path, archive::IfMissing::Make);
    state.ResumeTiming();
    Quiet quiet;
    benchmark::DoNotOptimize(archive->ImportLogs({log}, {}, quiet));
  }
  RemoveArchive(path);
}
BENCHMARK(ImportOneLogSet)->Unit(benchmark::kMillisecond);

void PassList(benchmark::State& state) {
  auto archive = archive::Archive::OpenSqlite(bench::ArchivePath());
  for (auto _ : state) {
    const std::vector<archive::Pass> passes = archive->Passes();
    state.counters["passes"] = static_cast<double>(passes.size());
  }
}
BENCHMARK(PassList)->Unit(benchmark::kMillisecond);

// What the chart window asks for one field over the whole mission, 2,000 pixels wide.
void WholeMissionField(benchmark::State& state) {
  auto archive = archive::Archive::OpenSqlite(bench::ArchivePath());
  const std::vector<archive::Pass> passes = archive->Passes();
  for (auto _ : state) {
    const std::vector<archive::Bucket> buckets =
        archive->Buckets("BattVolt0", passes.front().start, passes.back().end + 1, 2000);
    state.counters["buckets"] = static_cast<double>(buckets.size());
  }
}
BENCHMARK(WholeMissionField)->Unit(benchmark::kMillisecond);

// The exact statistics of one field over the whole mission, its ends inside buckets: day buckets
// with hour and 10-minute buckets and the records at either edge.
void WholeMissionStatistics(benchmark::State& state) {
  auto archive = archive::Archive::OpenSqlite(bench::ArchivePath());
  const std::vector<archive::Pass> passes = archive->Passes();
  for (auto _ : state) {
    const telemetry::StatisticsFigures figures =
        archive->Statistics("BattVolt0", passes.front().start + 30, passes.back().end - 30);
    state.counters["records"] = static_cast<double>(figures.count);
  }
}
BENCHMARK(WholeMissionStatistics)->Unit(benchmark::kMillisecond);

// Zoomed in to one day, and to the records of one pass.
void OneDayOfAField(benchmark::State& state) {
  auto archive = archive::Archive::OpenSqlite(bench::ArchivePath());
  const double start = archive->Passes().front().start;
  for (auto _ : state) {
    benchmark::DoNotOptimize(archive->Buckets("BattVolt0", start, start + 86400, 2000));
  }
}
BENCHMARK(OneDayOfAField)->Unit(benchmark::kMillisecond);

// The same on a PostgreSQL server: QUOLAR_BENCH_POSTGRES names it (scripts/bench.sh starts a
// throwaway one with scripts/with-postgres.sh); the archive lives in a schema of its own.
const char* PostgresServer() { return std::getenv("QUOLAR_BENCH_POSTGRES"); }
constexpr char kBenchSchema[] = "quolar_bench";

std::string PostgresArchive() {
  return std::string(PostgresServer()) + " options='-csearch_path=" + kBenchSchema + "'";
}

void ImportStationSetsPostgres(benchmark::State& state) {
  if (PostgresServer() == nullptr) return state.SkipWithError("QUOLAR_BENCH_POSTGRES is not set");
  for (auto _ : state) {
    state.PauseTiming();
    archive::OpenPostgresDatabase(PostgresServer())
        ->Execute(std::string("DROP SCHEMA IF EXISTS ") + kBenchSchema +
                  " CASCADE; CREATE SCHEMA " + kBenchSchema);
    SettleDisk();
    state.ResumeTiming();
    Quiet quiet;
    const archive::ImportSummary summary =
        archive::Archive::Open(PostgresArchive())->Import({bench::StationSetsFolder()}, {}, quiet);
    state.counters["frames_new"] = static_cast<double>(summary.framesNew);
    state.counters["frames_duplicate"] = static_cast<double>(summary.framesDuplicate);
  }
}
BENCHMARK(ImportStationSetsPostgres)->Unit(benchmark::kMillisecond)->Iterations(1);

void WholeMissionFieldPostgres(benchmark::State& state) {
  if (PostgresServer() == nullptr) return state.SkipWithError("QUOLAR_BENCH_POSTGRES is not set");
  auto archive = archive::Archive::Open(PostgresArchive());
  const std::vector<archive::Pass> passes = archive->Passes();
  for (auto _ : state) {
    const std::vector<archive::Bucket> buckets =
        archive->Buckets("BattVolt0", passes.front().start, passes.back().end + 1, 2000);
    state.counters["buckets"] = static_cast<double>(buckets.size());
  }
}
BENCHMARK(WholeMissionFieldPostgres)->Unit(benchmark::kMillisecond);

void WholeMissionStatisticsPostgres(benchmark::State& state) {
  if (PostgresServer() == nullptr) return state.SkipWithError("QUOLAR_BENCH_POSTGRES is not set");
  auto archive = archive::Archive::Open(PostgresArchive());
  const std::vector<archive::Pass> passes = archive->Passes();
  for (auto _ : state) {
    const telemetry::StatisticsFigures figures =
        archive->Statistics("BattVolt0", passes.front().start + 30, passes.back().end - 30);
    state.counters["records"] = static_cast<double>(figures.count);
  }
}
BENCHMARK(WholeMissionStatisticsPostgres)->Unit(benchmark::kMillisecond);

void RecordsOfAPass(benchmark::State& state) {
  auto archive = archive::Archive::OpenSqlite(bench::ArchivePath());
  const archive::Pass pass = archive->Passes()[10];
  for (auto _ : state)
    benchmark::DoNotOptimize(archive->Records("BattVolt0", pass.start, pass.end));
}
BENCHMARK(RecordsOfAPass)->Unit(benchmark::kMillisecond);

}  // namespace
