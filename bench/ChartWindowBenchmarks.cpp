// The chart window with six stacked plots of 50,000 points each: a zoom step and its replot.
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <QApplication>

#include "BenchData.h"
#include "viewer/LogDocument.h"
#include "viewer/Prompts.h"
#include "viewer/chartwindow/ChartWindow.h"

namespace {

void ChartWindowSixPlotsZoomReplot(benchmark::State& state) {
  viewer::ConsolePrompts prompts;
  viewer::LogDocument document;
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

}  // namespace
