#pragma once

#include <map>
#include <optional>
#include <string>

#include "telemetry/LogKind.h"
#include "telemetry/Records.h"
#include "viewer/FieldChart.h"
#include "viewer/ViewerState.h"

namespace document {
class LogDocument;
struct DocumentChange;
}  // namespace document

namespace viewer {

class BottomRow;
class ChartFrame;
class FieldSelectors;
class RealtimePage;
struct GroupChart;

// The field the field chart shows: its index, log and frame caption.
struct ChartedField {
  int index;
  telemetry::LogKind log;
  std::string caption;
};

// The field selectors, the record navigator and the bar toggle: what a click on them does.
class FieldSelection {
 public:
  FieldSelection(const document::LogDocument& document, ViewerState& state,
                 FieldSelectors& selectors, RealtimePage& panel, ChartFrame& chartFrame,
                 BottomRow& bottom, ChartTargets charts);

  // A click on field selector index: caption, navigator text, highlight and charts.
  void SelectField(int index);
  // The same with the selector turned on, as the click itself does.
  void SelectFieldAsUser(int index);
  // The navigator's position changed.
  void HScroll1_Change();
  // Shows real-time slot n in the field panel and its time label.
  void ShowRecord(int n);
  // The bar toggle was clicked: the selected field again, as bars or as a line.
  void BarToggleClicked();
  // What the field chart shows now (already while it is being drawn); nothing before the first
  // charted field.
  const std::optional<ChartedField>& FieldChartShows() const { return charted_; }
  // Followed logs changed: the charts showing their records take the changed rows, and the
  // navigator text and the time span the new counts.
  void ExtendCharts(const document::DocumentChange& change);
  // The navigator text as the latest selection or navigator change wrote it, with the counts
  // as they are now.
  void ShowNavigatorText();

 private:
  void ApplyChart(int index);
  // Real-time slot n, or an empty record beyond the latest load's records.
  const telemetry::RealtimeRecord& RecordAt(int n) const;
  void ShowRecordTime(const telemetry::RealtimeRecord& record);

  const document::LogDocument& document_;
  ViewerState& state_;
  FieldSelectors& selectors_;
  RealtimePage& panel_;
  ChartFrame& chartFrame_;
  BottomRow& bottom_;
  ChartTargets charts_;
  std::optional<ChartedField> charted_;
  std::map<telemetry::LogKind, const GroupChart*> drawnGroups_;  // drawn last on each group chart
  std::optional<telemetry::LogKind> navigatorCounts_;  // the navigator text shows this count
  bool recordTimeShowsSpan_ = false;  // the record time label shows a log's time span
};

}  // namespace viewer
