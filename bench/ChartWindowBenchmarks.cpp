// The chart window with six stacked plots of 50,000 points each: a zoom step and its replot.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "BenchData.h"
#include "document/LogDocument.h"
#include "viewer/Prompts.h"
#include "viewer/chartwindow/ChartWindow.h"

namespace {

void ChartWindowSixPlotsZoomReplot(benchmark::State& state) {
  viewer::ConsolePrompts prompts;
  document::LogDocument document;
  document.ShowSet(bench::LoadedStore(), {});
  viewer::ChartWindow window(document, prompts);
  window.ApplyLayout(viewer::LayoutFromFieldList(
      "PanelVoltX;PanelVoltY;BattVolt0;PanelCurrentX;WOD:Battery Voltage;HRD:Magnetometer +X"));
  window.show();
  QApplication::processEvents();
  auto* plot = window.findChild<QCustomPlot*>("ChartStack");
  QCPAxis* keys = plot->axisRect(0)->axis(QCPAxis::atBottom);
  int step = 0;
  for (auto _ : state) {
    // As a wheel step: every plot follows, value axes fit what is in view, the statistics are
    // computed again; then the whole stack is drawn and shown.
    const double width = bench::kRecords / (1.0 + step % 8);
    const double start = (step * 997) % static_cast<int>(bench::kRecords - width + 1);
    keys->setRange(start + 0.5, start + width + 0.5);
    plot->replot(QCustomPlot::rpImmediateRefresh);
    ++step;
  }
}
BENCHMARK(ChartWindowSixPlotsZoomReplot)->Unit(benchmark::kMillisecond);

// The chart window over ten years of the archive: a timer asks every millisecond, and the longest
// wait between its calls while the whole mission is read and then zoomed step by step down to
// one pass (each step waiting for its reads) is the figure (counter "longest_wait_ms"). Every
// read runs beside the window; what is left is the window's own drawing.
void ArchiveChartWindowLongestWait(benchmark::State& state) {
  const QString archive = QString::fromStdString(bench::DecadeArchive());
  viewer::ConsolePrompts prompts;
  document::LogDocument document;
  double longest = 0;
  for (auto _ : state) {
    viewer::ChartWindow window(document, prompts);
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    QElapsedTimer since;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      longest = std::max(longest, static_cast<double>(since.nsecsElapsed()) / 1e6);
      since.restart();
    });
    since.start();
    probe.start();
    window.ShowArchive(archive);
    window.ApplyLayout(viewer::LayoutFromFieldList("BattVolt0;PanelVoltX"));
    window.WaitUntilDrawn();
    auto* plot = window.findChild<QCustomPlot*>("ChartStack");
    QCPAxis* keys = plot->axisRect(0)->axis(QCPAxis::atBottom);
    const QCPRange whole = keys->range();
    for (double span = whole.size() / 3; span > 3600; span /= 6) {
      keys->setRange(whole.center() - span / 2, whole.center() + span / 2);
      QElapsedTimer settle;
      settle.start();
      while (settle.elapsed() < 250) QApplication::processEvents(QEventLoop::AllEvents, 5);
      window.WaitUntilDrawn();
    }
    probe.stop();
  }
  state.counters["longest_wait_ms"] = longest;
}
BENCHMARK(ArchiveChartWindowLongestWait)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
