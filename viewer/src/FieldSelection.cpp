/*
 * Handles a click on a field selector, a move of the record navigator and a change to the followed
 * logs. SelectField updates the caption, the navigator text, the panel highlight and the
 * selectors, then calls ApplyChart. ApplyChart redraws the field chart, notes which group chart
 * each log last drew, and switches the record time label between a log's time span and the
 * navigator's record. ExtendCharts later relies on charted_, drawnGroups_ and recordTimeShowsSpan_
 * as ApplyChart and ShowRecordTime left them, so that only the changed rows are added to the
 * charts that show them.
 */
#include "FieldSelection.h"

#include "BottomRow.h"
#include "ChartFrame.h"
#include "FieldSelectors.h"
#include "RealtimePage.h"
#include "document/DocumentChange.h"
#include "document/LogDocument.h"
#include "document/OutOfLimit.h"
#include "document/TextConversion.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/LogTypes.h"
#include "viewer/GroupCharts.h"
#include "viewer/SelectionTexts.h"

namespace viewer {

using telemetry::LogKind;

FieldSelection::FieldSelection(const document::LogDocument& document, ViewerState& state,
                               FieldSelectors& selectors, RealtimePage& panel,
                               ChartFrame& chartFrame, BottomRow& bottom, ChartTargets charts)
    : document_(document),
      state_(state),
      selectors_(selectors),
      panel_(panel),
      chartFrame_(chartFrame),
      bottom_(bottom),
      charts_(std::move(charts)) {}

void FieldSelection::SelectField(int index) {
  state_.SelectedField = static_cast<int16_t>(index);
  chartFrame_.ShowCaption(document::FromUtf8(FrameCaption(index)));
  const telemetry::FieldEntry* field = telemetry::FieldCatalogue::Find(index);
  navigatorCounts_.reset();
  // A field of a sibling log makes the navigator text show that log's record count instead of the
  // real-time position: for example, a WOD field shows the WOD count.
  if (field != nullptr && field->log != LogKind::Realtime) navigatorCounts_ = field->log;
  ShowNavigatorText();
  panel_.HighlightField(index);
  // Only the other selectors are turned off here; selector index is left as it is, and
  // SelectFieldAsUser turns it on afterwards.
  selectors_.TurnOffAllBut(index);
  ApplyChart(index);
}

void FieldSelection::SelectFieldAsUser(int index) {
  SelectField(index);
  selectors_.SetOn(index);
}

void FieldSelection::ApplyChart(int index) {
  // Known before the chart is drawn: its time axis and marks follow the field.
  const telemetry::FieldEntry* field = telemetry::FieldCatalogue::Find(index);
  // A field that is not charted leaves charted_ on the field charted before, so the time label and
  // later extensions still follow that chart.
  if (field != nullptr && field->charted) {
    charted_ = ChartedField{index, field->log, FrameCaption(index)};
  }
  const telemetry::TelemetryStore& store = document_.Store();
  const std::optional<std::string> timeSpan =
      UpdateFieldChart(index, chartFrame_.Bars(), store, charts_);
  // A group chart is remembered for its log only when the update yields a time span, so
  // ExtendCharts extends only group charts that were actually drawn.
  if (const GroupChart* group = GroupChartFor(index); group != nullptr && timeSpan) {
    drawnGroups_[group->log] = group;
  }
  // The label shows the new span when there is one; without one, it goes back to the navigator's
  // record only if it showed a span and the charted field is real-time.
  if (timeSpan) {
    chartFrame_.ShowRecordTime(document::FromLogBytes(*timeSpan));
    recordTimeShowsSpan_ = true;
  } else if (recordTimeShowsSpan_ && charted_ && charted_->log == telemetry::LogKind::Realtime) {
    // The span described the records charted before; the label shows the navigator's again.
    ShowRecordTime(RecordAt(bottom_.Position()));
  }
}

void FieldSelection::ShowNavigatorText() {
  const telemetry::TelemetryStore& store = document_.Store();
  if (navigatorCounts_) {
    bottom_.ShowNavigatorText(QString::number(store.Count(*navigatorCounts_)));
  } else {
    bottom_.ShowNavigatorText(
        document::FromUtf8(NavigatorText(bottom_.Position(), store.Count(LogKind::Realtime))));
  }
}

void FieldSelection::HScroll1_Change() {
  // Moving the navigator drops any sibling-log count, so the text goes back to position and
  // real-time count.
  navigatorCounts_.reset();
  ShowNavigatorText();
  ShowRecord(bottom_.Position());
}

void FieldSelection::ExtendCharts(const document::DocumentChange& change) {
  const telemetry::TelemetryStore& store = document_.Store();
  for (const telemetry::LogType& type : telemetry::LogTypes()) {
    const int firstSlot = change.FirstChangedSlot(type.kind);
    // Slots are numbered from 1, so a first changed slot of 0 marks a log with no changed record.
    if (firstSlot == 0) continue;  // no stored record changed
    if (charted_ && charted_->log == type.kind) {
      // A full table: the rows move down by those that left, and only what arrived is read.
      const int shift = change.Shift(type.kind);
      int from = firstSlot;
      // Dropping the rows that left keeps the chart aligned with the store's slots before the new
      // rows are read from the recomputed first slot.
      if (shift > 0) {
        charts_.field.DropFirstRows(shift);
        from = change.FirstSlotAfterShift(type.kind, store.StoredCount(type.kind));
      }
      const std::optional<std::string> timeSpan =
          ExtendFieldChart(charted_->index, from, store, charts_.field);
      // The span is rewritten only while the label shows one, so a navigator record time is not
      // overwritten.
      if (timeSpan && recordTimeShowsSpan_)
        chartFrame_.ShowRecordTime(document::FromLogBytes(*timeSpan));
    }
    // Group charts are extended for every changed log whose group was drawn, whether or not the
    // field chart shows that log.
    const auto group = drawnGroups_.find(type.kind);
    ChartSurface* surface = charts_.GroupChartOf(type.kind);
    if (group != drawnGroups_.end() && surface != nullptr) {
      ExtendGroupChart(*group->second, firstSlot, store, *surface);
    }
  }
  // The counts may have changed, so the navigator text is rebuilt from the current store.
  ShowNavigatorText();
}

const telemetry::RealtimeRecord& FieldSelection::RecordAt(int n) const {
  // A slot beyond the records of the latest load may still hold an earlier load's record:
  // shown as empty, never as if it belonged to the logs just read.
  static const telemetry::RealtimeRecord kEmpty;
  const telemetry::TelemetryStore& store = document_.Store();
  // Valid slots are 1 through StoredCount; 0, negative values and slots past the latest load get
  // the empty record.
  const bool loaded = n >= 1 && n <= store.StoredCount(LogKind::Realtime);
  return loaded ? store.Realtime(n) : kEmpty;
}

void FieldSelection::ShowRecord(int n) {
  const telemetry::RealtimeRecord& record = RecordAt(n);
  panel_.ShowRecord(record);
  panel_.ShowLimitStates(document::RecordLimitStates(record, document_.Limits()));
  ShowRecordTime(record);
}

void FieldSelection::ShowRecordTime(const telemetry::RealtimeRecord& record) {
  chartFrame_.ShowRecordTime(document::FromLogBytes(record.TimeLabel()));
  // Cleared so that later extensions do not replace this record time with a span.
  recordTimeShowsSpan_ = false;
}

// Only the chart is redrawn; the caption, navigator text and selectors stay as they are.
void FieldSelection::BarToggleClicked() { ApplyChart(state_.SelectedField); }

}  // namespace viewer
