#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "telemetry/LogKind.h"
#include "viewer/ChartMarks.h"

namespace viewer {

class ChartInteraction;
class ChartOptions;
class FieldSelection;
class LogDocument;
class QcpChartSurface;
struct DocumentChange;

// What the operator's options add to the charts: the times their rows stand at, limit marks and
// eclipse shading on the field chart, and the titles of saved pictures. Record times and eclipse
// flags are kept per log and follow the document's changes: new records add theirs, a new read
// starts them over.
class ChartAdditions : public QObject {
 public:
  ChartAdditions(const LogDocument& document, const FieldSelection& selection,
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
    // The rows are the store's records: drawn from it since the last read began. A group chart
    // keeps an earlier read's rows until it is drawn again, and those take no times.
    bool current = false;
  };
  std::optional<telemetry::LogKind> LogOf(const Chart& chart) const;
  std::optional<std::vector<double>> Times(Chart& chart, int rows, bool newRows);
  ChartMarks Marks(Chart& chart, int rows, bool newRows);
  QString PictureTitleOf(const Chart& chart) const;
  void Apply(const DocumentChange& change);
  const std::vector<double>& TimesOf(telemetry::LogKind log);

  const LogDocument& document_;
  const FieldSelection& selection_;
  const ChartOptions& options_;
  // Kept while an option needs them; nothing kept is read again until the records change.
  std::array<std::optional<std::vector<double>>, telemetry::kMaxLogTypes> times_;
  std::optional<std::vector<char>> eclipse_;
  std::vector<std::unique_ptr<Chart>> charts_;
};

}  // namespace viewer
