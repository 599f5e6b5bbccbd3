// What the views do with one frame appended to a 50,000-record set, against drawing the same from
// the whole set, and how long the window's event loop waits while a million frames are read.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <string>

#include "BenchData.h"
#include "document/LogDocument.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/RecordBatch.h"
#include "telemetry/UtcTime.h"
#include "viewer/FieldChart.h"
#include "viewer/MainWindow.h"
#include "viewer/Prompts.h"
#include "viewer/chartwindow/ChartLayout.h"
#include "viewer/chartwindow/ChartWindow.h"
#include "viewer/chartwindow/SeriesSamples.h"

namespace {

using telemetry::LogKind;

constexpr char kSixSeries[] =
    "PanelVoltX;PanelVoltY;BattVolt0;PanelCurrentX;WOD:Battery Voltage;HRD:Magnetometer +X";

// The benchmark set in a document whose tables have room for the frames appended to it, and
// frames to append: the last one's fields, a second apart.
class AppendingSet {
 public:
  // full: the tables hold exactly the set, so that each frame appended drops the oldest.
  explicit AppendingSet(bool full = false) {
    telemetry::TelemetryStore store = bench::LoadedStore();
    capacity_ = full ? store.Count(LogKind::Realtime) : bench::kMillion;
    store.SetCapacity(capacity_);
    state_ = store.State();
    const int last = store.Count(LogKind::Realtime);
    const telemetry::RealtimeRecord& record = store.Realtime(last);
    for (int c = 0; c < telemetry::kRealtimeFieldCount; ++c) {
      fields_.emplace_back(record.Field(c));
    }
    time_ = telemetry::ParseUtcTime(record.Field(2)).value_or(0);
    document.ShowSet(std::move(store), {});
  }

  void AppendOne() {
    telemetry::BatchWriter writer(state_, capacity_);
    time_ += 1;
    fields_[2] = telemetry::PlainUtcTime(time_);
    std::string line;
    for (const std::string& field : fields_) line += (line.empty() ? "" : ",") + field;
    int slot = ++state_.Count(LogKind::Realtime);
    if (slot - state_.Dropped(LogKind::Realtime) > capacity_) {
      // As the readers append to a full table: the oldest leaves, the frame takes the last slot.
      writer.DropOldest(LogKind::Realtime, 1);
      ++state_.Dropped(LogKind::Realtime);
      slot = capacity_;
    }
    writer.Frame(slot).Assign(line);
    document.Append(writer.Take());
  }

  document::LogDocument document;

 private:
  telemetry::ReaderState state_;
  int capacity_ = 0;
  std::vector<std::string> fields_;
  double time_ = 0;
};

// state.range(0): 1 on the UTC axis, 0 on record numbers; state.range(1): 1 with the table full.
// The replot, queued and the same for all, is left out.
void ChartWindowAppendOne(benchmark::State& state) {
  AppendingSet set(state.range(1) == 1);
  viewer::ConsolePrompts prompts;
  viewer::ChartWindow window(set.document, prompts);
  viewer::ChartLayout layout = viewer::LayoutFromFieldList(kSixSeries);
  layout.timeAxis = state.range(0) == 1;
  window.ApplyLayout(layout);
  window.show();
  QApplication::processEvents();
  for (auto _ : state) set.AppendOne();
}
BENCHMARK(ChartWindowAppendOne)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

void ChartWindowReadSixSeries(benchmark::State& state) {
  const telemetry::TelemetryStore& store = bench::LoadedStore();
  const viewer::KeyScale scale =
      state.range(0) == 1 ? viewer::KeyScale::Utc : viewer::KeyScale::Records;
  const viewer::ChartLayout layout = viewer::LayoutFromFieldList(kSixSeries);
  for (auto _ : state) {
    // Every series read again as a read of the set makes the window do: times, order, values.
    std::array<std::optional<viewer::LogTimes>, telemetry::kMaxLogTypes> times;
    for (const auto& plot : layout.plots) {
      for (const QString& name : plot.fields) {
        const telemetry::FieldEntry& field =
            *telemetry::FieldCatalogue::FindByName(name.toStdString());
        std::optional<viewer::LogTimes>& kept = times[telemetry::IndexOf(field.log)];
        if (scale == viewer::KeyScale::Utc && !kept) {
          kept.emplace();
          kept->Update(store, field.log, 1);
        }
        benchmark::DoNotOptimize(
            viewer::ReadSamples(store, field, scale, kept ? &*kept : nullptr).values.data());
      }
    }
  }
}
BENCHMARK(ChartWindowReadSixSeries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The main window with the time axis and eclipse shading, PanelVoltX as bars: one frame appended,
// against the field chart drawn anew from the whole set. Replots left out of both.
// state.range(0): 1 with the table full (each frame drops the oldest), 0 below its size.
void MainWindowAppendOne(benchmark::State& state) {
  AppendingSet set(state.range(0) == 1);
  viewer::ConsolePrompts prompts;
  viewer::MainWindow window(set.document, prompts);
  window.SetTimeAxis(true);
  window.SetEclipseShading(true);
  window.SelectField(5);
  window.show();
  QApplication::processEvents();
  for (auto _ : state) set.AppendOne();
}
BENCHMARK(MainWindowAppendOne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void MainWindowFieldChartWhole(benchmark::State& state) {
  AppendingSet set;
  viewer::ConsolePrompts prompts;
  viewer::MainWindow window(set.document, prompts);
  window.SetTimeAxis(true);
  window.SetEclipseShading(true);
  for (auto _ : state) window.SelectField(5);
}
BENCHMARK(MainWindowFieldChartWhole)->Unit(benchmark::kMillisecond);

// The window shown while a 1,000,000 x 3 set is read (RECORDS=1000000): a timer asks every
// millisecond, and the longest wait between its calls while the set is read is the figure
// (counter "longest_wait_ms"); "end_ms" is what the views do once the read ends (field 5 of a
// million records charted).
void MillionReadInWindow(benchmark::State& state) {
  document::LogDocument document;
  document.SetCapacity(bench::kMillion);
  viewer::ConsolePrompts prompts;
  viewer::MainWindow window(document, prompts);
  window.show();
  QApplication::processEvents();
  double longest = 0;
  double end = 0;
  for (auto _ : state) {
    QElapsedTimer since;
    QTimer probe;
    probe.setInterval(1);
    bool reading = true;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const double waited = static_cast<double>(since.nsecsElapsed()) / 1e6;
      (reading ? longest : end) = std::max(reading ? longest : end, waited);
      since.restart();
    });
    const auto ended =
        QObject::connect(&document, &document::LogDocument::readingChanged, [&](bool now, bool) {
          if (!now) {
            longest = std::max(longest, since.nsecsElapsed() / 1e6);
            reading = false;
            since.restart();
          }
        });
    since.start();
    probe.start();
    window.OpenChosenFiles({bench::MillionLog()});
    document.WaitUntilRead();
    QApplication::processEvents();
    probe.stop();
    QObject::disconnect(ended);
  }
  state.counters["longest_wait_ms"] = longest;
  state.counters["end_ms"] = end;
}
BENCHMARK(MillionReadInWindow)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
