// --dump-json of a 150,000 x 3 set, beside reading the same set alone: the JSON may add at most
// the read's own time. It is written to /dev/null, so the figure is the program's, not a disk's.
#include <benchmark/benchmark.h>

#include <QFile>
#include <memory>

#include "BenchData.h"
#include "JsonDump.h"
#include "telemetry/LogSet.h"

namespace {

void DumpReadAlone(benchmark::State& state) {
  for (auto _ : state) {
    auto store = std::make_unique<telemetry::TelemetryStore>(bench::kDumpFrames);
    app::MessageCollector collector;
    store->State().ResetCounts();
    telemetry::ReadLogSet({bench::DumpLog()}, *store, collector);
    benchmark::DoNotOptimize(store->State().Count(telemetry::LogKind::Realtime));
  }
}
BENCHMARK(DumpReadAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

void DumpJson(benchmark::State& state) {
  QFile nowhere("/dev/null");
  if (!nowhere.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    state.SkipWithError("cannot write /dev/null");
    return;
  }
  for (auto _ : state) {
    if (!app::DumpLogSetAsJson({bench::DumpLog()}, bench::kDumpFrames, {}, nowhere)) {
      state.SkipWithError("the JSON was not written");
    }
  }
}
BENCHMARK(DumpJson)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
