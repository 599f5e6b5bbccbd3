#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "telemetry/LogKind.h"
#include "viewer/ChartMarks.h"

namespace document {
class LogDocument;
}  // namespace document

namespace viewer {

class ChartInteraction;
class ChartOptions;
class FieldSelection;
class QcpChartSurface;

// What the operator's options add to the charts: the times their rows stand at, limit marks and
// eclipse shading on the field chart, and the titles of saved pictures. Record times and eclipse
// flags are the document's, current whenever a chart asks.
class ChartAdditions : public QObject {
 public:
  ChartAdditions(const document::LogDocument& document, const FieldSelection& selection,
                 const ChartOptions& options, QObject* parent);

  // A chart whose rows are records of log, or for the field chart (no log) of its field's log.
  void Add(QcpChartSurface& surface, std::optional<telemetry::LogKind> log,
           ChartInteraction& interaction);
  // Draws every chart again after an option or the limits changed.
  void Refresh();

 private:
  struct Chart {
    QcpChartSurface* surface;
    std::optional<telemetry::LogKind> log;
    // The read whose records the rows were drawn from: a group chart keeps an earlier read's
    // rows until it is drawn again, and those take no times or shading.
    std::optional<uint64_t> read;
  };
  std::optional<telemetry::LogKind> LogOf(const Chart& chart) const;
  // Whether the chart's rows are records the document holds now; rows newly drawn are.
  bool Current(Chart& chart, bool newRows) const;
  std::optional<std::vector<double>> Times(Chart& chart, int rows, bool newRows);
  ChartMarks Marks(Chart& chart, int rows, bool newRows);
  QString PictureTitleOf(const Chart& chart) const;

  const document::LogDocument& document_;
  const FieldSelection& selection_;
  const ChartOptions& options_;
  std::vector<std::unique_ptr<Chart>> charts_;
};

}  // namespace viewer
