#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "telemetry/LogKind.h"
#include "viewer/FieldChart.h"

class QCustomPlot;

namespace document {
class LogDocument;
}  // namespace document

namespace viewer {

class BottomRow;
class ChartInteraction;
class FieldSelection;
class Prompts;
class QcpChartSurface;

// The main window's charts: the field chart, whose rows are records of the field it shows, and a
// group chart for each sibling log; each a surface on its plot with the readout, zoom and export
// over it.
class ChartPanels {
 public:
  struct Panel {
    std::unique_ptr<QcpChartSurface> surface;
    std::unique_ptr<ChartInteraction> interaction;  // ends before the surface
    std::optional<telemetry::LogKind> log;          // none: the field chart
  };

  ChartPanels(QCustomPlot* fieldChart, int fieldChartRightEdge,
              const std::vector<std::pair<telemetry::LogKind, QCustomPlot*>>& groupCharts);
  ~ChartPanels();

  ChartTargets Targets() const;
  std::vector<QcpChartSurface*> Surfaces() const;
  std::vector<Panel>& All() { return panels_; }
  // The readouts and interactions, once the selection that names the field chart's field is
  // made. A click on a real-time record of the field chart shows it in the field panel.
  void Interact(const document::LogDocument& document, Prompts& prompts,
                const FieldSelection& selection, BottomRow& bottom);

 private:
  std::vector<Panel> panels_;  // the field chart first
};

}  // namespace viewer
