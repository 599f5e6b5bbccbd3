/*
 * Owns one QcpChartSurface per chart, the field chart first and then a group chart for each log,
 * and later gives each surface a ChartInteraction with a readout suited to it. Group charts take
 * their log and series names from the surface's legend. The field chart asks FieldSelection at
 * every readout, because its field changes. The destructor drops the interactions before the
 * surfaces they refer to.
 */
#include "ChartPanels.h"

#include "BottomRow.h"
#include "FieldSelection.h"
#include "document/LogDocument.h"
#include "document/TextConversion.h"
#include "viewer/ChartInteraction.h"
#include "viewer/ChartReadout.h"
#include "viewer/QcpChartSurface.h"

namespace viewer {

using telemetry::LogKind;

ChartPanels::ChartPanels(QCustomPlot* fieldChart, int fieldChartRightEdge,
                         const std::vector<std::pair<LogKind, QCustomPlot*>>& groupCharts) {
  // Having no log marks this panel as the field chart, and Targets relies on it standing first.
  panels_.push_back({std::make_unique<QcpChartSurface>(fieldChart), nullptr, std::nullopt});
  // The bar toggle lies over the field chart's lower right corner: nothing is drawn under it.
  panels_.front().surface->ReserveRightEdge(fieldChartRightEdge);
  for (const auto& [log, plot] : groupCharts) {
    panels_.push_back({std::make_unique<QcpChartSurface>(plot), nullptr, log});
  }
}

ChartPanels::~ChartPanels() {
  // Each interaction holds a reference to its surface, so all interactions end before the vector
  // destroys any surface.
  for (Panel& panel : panels_) panel.interaction.reset();
}

ChartTargets ChartPanels::Targets() const {
  // front() is the field chart; only panels with a log become group targets.
  ChartTargets targets{*panels_.front().surface, {}};
  for (const Panel& panel : panels_) {
    if (panel.log) targets.groups.push_back({*panel.log, panel.surface.get()});
  }
  return targets;
}

std::vector<QcpChartSurface*> ChartPanels::Surfaces() const {
  std::vector<QcpChartSurface*> surfaces;
  for (const Panel& panel : panels_) surfaces.push_back(panel.surface.get());
  return surfaces;
}

void ChartPanels::Interact(const document::LogDocument& document, Prompts& prompts,
                           const FieldSelection& selection, BottomRow& bottom) {
  // The readout's loading callback; while the document is reading, times are left out.
  const auto reading = [&document] { return document.Reading(); };
  for (Panel& panel : panels_) {
    QcpChartSurface& surface = *panel.surface;
    ChartReadout::Shown shown;
    std::function<void(int)> rowClicked;
    if (const std::optional<LogKind> log = panel.log) {
      // A group chart's log is fixed, and its series names come from the surface's own legend.
      shown = {[log] { return log; }, [&surface](int k) { return surface.SeriesLegend(k); }};
    } else {
      // Evaluated at each readout, so it follows the field selected at that moment. With nothing
      // charted there is no log and therefore no time.
      shown = {[&selection]() -> std::optional<LogKind> {
                 const auto& charted = selection.FieldChartShows();
                 return charted ? std::optional(charted->log) : std::nullopt;
               },
               [&selection](int) {
                 const auto& charted = selection.FieldChartShows();
                 return charted ? document::FromUtf8(charted->caption) : QString();
               }};
      // Only real-time records are passed on to BottomRow::SetPosition; a click on a row of any
      // other log does nothing.
      rowClicked = [&selection, &bottom](int row) {
        const auto& charted = selection.FieldChartShows();
        if (charted && charted->log == LogKind::Realtime) bottom.SetPosition(row);
      };
    }
    // Each panel reports a time axis from its own keys, which makes the readout give ISO times
    // instead of record labels.
    shown.timeAxis = [&surface] { return surface.Keys().OnTime(); };
    // The lambdas hold references to surface, selection, bottom and document, so all of these must
    // outlive the interaction.
    panel.interaction = std::make_unique<ChartInteraction>(
        surface, prompts, ChartReadout(document.Store(), std::move(shown), reading), rowClicked);
  }
}

}  // namespace viewer
