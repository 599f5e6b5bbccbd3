#pragma once

#include <QWidget>

#include "WindowLayout.h"
#include "telemetry/LogKind.h"

class QCustomPlot;
class QLabel;

namespace viewer {

class FieldSelectors;

// A sibling log's page ("WOD", "HRD"): the group chart, the selectors of the log's fields and its
// count line.
class OrbitPage : public QWidget {
 public:
  OrbitPage(const EntryPagePlan& plan, FieldSelectors& selectors);
  telemetry::LogKind Log() const { return log_; }

  // The group chart, for the chart surface that draws on it.
  QCustomPlot* Chart() const { return chart_; }
  // "n WOD records in <path> found".
  void ShowCountLine(const QString& text);

 private:
  telemetry::LogKind log_;
  QCustomPlot* chart_;
  QLabel* countLine_;
};

}  // namespace viewer
