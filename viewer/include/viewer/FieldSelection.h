#pragma once

#include <cstdint>

#include "telemetry/TelemetryStore.h"
#include "viewer/FieldChart.h"
#include "viewer/ViewerState.h"
#include "viewer/WindowControls.h"

namespace viewer {

// The field selectors, the record navigator and the bar toggle: what a click on them does.
class FieldSelection {
 public:
  FieldSelection(WindowControls& controls, const telemetry::TelemetryStore& store,
                 ViewerState& state, ChartTargets charts);

  // A click on field selector index (the reader also selects field 5 after each file).
  void SelectField(int index);
  // The navigator's position changed.
  void HScroll1_Change();
  // Shows real-time slot n in the field panel and its time label.
  void ShowRecord(int n);
  // The bar toggle was clicked: the selected field again, as bars or as a line.
  void BarToggleClicked();
  // Turns selector index on (and every other one off).
  void SetSelectorOn(int index);
  // The log and the name of the field that the field chart shows now.
  ChartedLog FieldChartLog() const { return fieldChartLog_; }
  const std::string& FieldChartName() const { return fieldChartName_; }

 private:
  void ApplyChart(int index);

  WindowControls& controls_;
  const telemetry::TelemetryStore& store_;
  ViewerState& state_;
  ChartTargets charts_;
  ChartedLog fieldChartLog_ = ChartedLog::None;
  std::string fieldChartName_;
};

}  // namespace viewer
