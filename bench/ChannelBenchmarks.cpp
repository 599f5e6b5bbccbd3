// A computed channel over 1,000,000 real-time records beside reading one plain field's values
// over the same records (as the charts read them), and one appended record beside the whole.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchData.h"
#include "channels/ChannelSet.h"
#include "channels/ChannelValues.h"
#include "channels/StoreInputs.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/FieldValues.h"
#include "telemetry/LogSet.h"
#include "viewer/chartwindow/SeriesSamples.h"

namespace {

using telemetry::LogKind;

// The benchmark set's real-time records, repeated up to a million slots: real lines, without
// the half gigabyte of a million-frame set's files.
const telemetry::TelemetryStore& MillionRecords() {
  static const std::unique_ptr<telemetry::TelemetryStore> store = [] {
    auto filled = std::make_unique<telemetry::TelemetryStore>(bench::kMillion);
    const telemetry::TelemetryStore& sample = bench::LoadedStore();
    const int stored = sample.StoredCount(LogKind::Realtime);
    for (int slot = 1; slot <= bench::kMillion; ++slot) {
      filled->WritableRealtime(slot) = sample.Realtime((slot - 1) % stored + 1);
    }
    filled->State().Count(telemetry::LogKind::Realtime) = bench::kMillion;
    return filled;
  }();
  return *store;
}

const channels::ChannelSet& PowerChannel() {
  static const channels::ChannelSet set = [] {
    channels::ChannelSet defined;
    defined.Add({"PanelPowerX", "mW", "PanelVoltX * PanelCurrentX / 1000"});
    return defined;
  }();
  return set;
}

void PlainFieldMillion(benchmark::State& state) {
  const telemetry::TelemetryStore& store = MillionRecords();
  const telemetry::FieldEntry& field = *telemetry::FieldCatalogue::FindByName("PanelVoltX");
  for (auto _ : state) {
    std::vector<double> values;
    values.reserve(bench::kMillion);
    for (int row = 1; row <= bench::kMillion; ++row) {
      values.push_back(telemetry::FieldValue(store, field, row));
    }
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(PlainFieldMillion)->Unit(benchmark::kMillisecond);

void ChannelMillion(benchmark::State& state) {
  const channels::StoreInputs inputs(MillionRecords());
  for (auto _ : state) {
    channels::ChannelValues values(PowerChannel());
    values.Update(inputs, LogKind::Realtime, 1, bench::kMillion);
    benchmark::DoNotOptimize(values.Of(0).data());
  }
}
BENCHMARK(ChannelMillion)->Unit(benchmark::kMillisecond);

// The last record arrives: only it is computed.
void ChannelAppendOne(benchmark::State& state) {
  const channels::StoreInputs inputs(MillionRecords());
  channels::ChannelValues values(PowerChannel());
  values.Update(inputs, LogKind::Realtime, 1, bench::kMillion - 1);
  for (auto _ : state) {
    values.Update(inputs, LogKind::Realtime, bench::kMillion, bench::kMillion);
    benchmark::DoNotOptimize(values.Of(0).data());
  }
}
BENCHMARK(ChannelAppendOne)->Unit(benchmark::kMicrosecond);

// A channels file checked and compiled: a chain, each channel reading the one above, the chain
// upside down and a cycle; 1,000 channels are the baseline of 10,000, so that the ratio shows
// how checking grows with the definitions.
void ChannelsFileLoad(benchmark::State& state, std::string (*file)(int)) {
  const std::string text = file(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const channels::ChannelsLoad load = bench::LoadChannelsText(text);
    benchmark::DoNotOptimize(load.set.Size());
  }
}
BENCHMARK_CAPTURE(ChannelsFileLoad, chain, bench::ChannelChain)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ChannelsFileLoad, upside_down, bench::ChannelChainUpsideDown)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ChannelsFileLoad, cycle, bench::ChannelCycle)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// 10,000 chained channels read and computed over a pass of 300 records, as the window does when
// it starts with a pass open.
void ChannelsOverAPass(benchmark::State& state) {
  static const std::unique_ptr<telemetry::TelemetryStore> pass = [] {
    auto read = std::make_unique<telemetry::TelemetryStore>();
    telemetry::LoadListener quiet;
    telemetry::ReadLogSet({bench::PassLog()}, *read, quiet);
    return read;
  }();
  const std::string text = bench::ChannelChain(10000);
  const channels::StoreInputs inputs(*pass);
  for (auto _ : state) {
    const channels::ChannelsLoad load = bench::LoadChannelsText(text);
    channels::ChannelValues values(load.set);
    values.Update(inputs, LogKind::Realtime, 1, pass->StoredCount(LogKind::Realtime));
    benchmark::DoNotOptimize(values.Of(load.set.Size() - 1).data());
  }
}
BENCHMARK(ChannelsOverAPass)->Unit(benchmark::kMillisecond);

}  // namespace
