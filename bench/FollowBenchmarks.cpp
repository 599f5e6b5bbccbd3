// Following the 50,000 x 3 set: one frame, one WOD and one HRD line appended and taken, beside
// a full reload of the same set; and opening a 1,000,000-frame set beside reading and splitting
// its files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "BenchData.h"
#include "telemetry/LogSet.h"
#include "telemetry/LogSetFollower.h"

namespace {

using namespace telemetry;

// Hears of every record as the window would, and only counts.
class CountingListener : public LoadListener {
 public:
  long stored = 0;
  void RecordStored(int32_t /*n*/) override { ++stored; }
};

std::string LineOf(const std::string& path, int number) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  for (int i = 0; i < number; ++i) std::getline(in, line);
  return line + "\n";  // getline kept the CR
}

void Append(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// A copy of the benchmark set that the following benchmarks may grow.
struct GrowingSet {
  std::string realtime, wod, hrd;
  GrowingSet() {
    const auto folder = std::filesystem::path(bench::BenchLog()).parent_path() / "following";
    std::filesystem::create_directories(folder);
    const std::string sources[] = {bench::BenchLog(), WodPathFor(bench::BenchLog()),
                                   HrdPathFor(bench::BenchLog())};
    std::string* copies[] = {&realtime, &wod, &hrd};
    for (int i = 0; i < 3; ++i) {
      *copies[i] = (folder / std::filesystem::path(sources[i]).filename()).string();
      std::filesystem::copy_file(sources[i], *copies[i],
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
};

const GrowingSet& Set() {
  static const GrowingSet set;
  return set;
}

void FollowAppend(benchmark::State& state) {
  const GrowingSet& set = Set();
  auto store = std::make_unique<TelemetryStore>();
  CountingListener listener;
  LogSetFollower follower(*store);
  follower.Open({set.realtime}, listener);
  const std::string frame = LineOf(set.realtime, 2);
  const std::string wod = LineOf(set.wod, 1);
  const std::string hrd = LineOf(set.hrd, 1);
  const std::string wodRest = wod.substr(wod.find(',', wod.find(',') + 1));
  const std::string hrdRest = hrd.substr(hrd.find(',', hrd.find(',') + 1));
  int sequence = 1000000;
  for (auto _ : state) {
    state.PauseTiming();
    ++sequence;  // a new sequence number sorts into the middle of the WOD and HRD tables
    Append(set.realtime, frame);
    Append(set.wod, "2017-03-03 00:00:00," + std::to_string(sequence) + wodRest);
    Append(set.hrd, "2017-03-03 00:00:00," + std::to_string(sequence) + hrdRest);
    state.ResumeTiming();
    const FollowUpdate update = follower.Poll(listener);
    benchmark::DoNotOptimize(update.Of(telemetry::LogKind::Realtime).lastSlot);
  }
  state.counters["stored"] = static_cast<double>(listener.stored);
}
BENCHMARK(FollowAppend)->Unit(benchmark::kMillisecond);

void FollowFullReload(benchmark::State& state) {
  const GrowingSet& set = Set();
  auto store = std::make_unique<TelemetryStore>();
  CountingListener listener;
  LogSetFollower follower(*store);
  follower.Open({set.realtime}, listener);
  for (auto _ : state) follower.Reload(listener);
}
BENCHMARK(FollowFullReload)->Unit(benchmark::kMillisecond);

void OpenMillionFrames(benchmark::State& state) {
  const std::string& log = bench::MillionLog();
  auto store = std::make_unique<TelemetryStore>(bench::kMillion);
  LoadListener quiet;
  for (auto _ : state) {
    store->State().ResetCounts();
    ReadLogSet({log}, *store, quiet);
  }
}
BENCHMARK(OpenMillionFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

void ReadSplitMillion(benchmark::State& state) {
  const std::string& log = bench::MillionLog();
  for (auto _ : state) {
    for (const std::string& path : {log, WodPathFor(log), HrdPathFor(log)}) {
      benchmark::DoNotOptimize(bench::ReadAndSplit(path));
    }
  }
}
BENCHMARK(ReadSplitMillion)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
