#pragma once

#include <QWidget>

#include "telemetry/LogKind.h"

class QCustomPlot;
class QLabel;

namespace viewer {

class FieldSelectors;

// "WOD" or "HRD": the group chart, the selectors of the log's fields and its count line.
class OrbitPage : public QWidget {
 public:
  OrbitPage(telemetry::LogKind log, FieldSelectors& selectors);

  // The group chart, for the chart surface that draws on it.
  QCustomPlot* Chart() const { return chart_; }
  // "n WOD records in <path> found".
  void ShowCountLine(const QString& text);

 private:
  QCustomPlot* chart_;
  QLabel* countLine_;
};

}  // namespace viewer
