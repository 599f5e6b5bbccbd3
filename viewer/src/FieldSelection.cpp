#include "FieldSelection.h"

#include "BottomRow.h"
#include "ChartFrame.h"
#include "FieldSelectors.h"
#include "RealtimePage.h"
#include "telemetry/FieldCatalogue.h"
#include "viewer/GroupCharts.h"
#include "viewer/LimitChecks.h"
#include "viewer/SelectionTexts.h"
#include "viewer/TextConversion.h"

namespace viewer {

FieldSelection::FieldSelection(const telemetry::TelemetryStore& store, ViewerState& state,
                               FieldSelectors& selectors, RealtimePage& panel,
                               ChartFrame& chartFrame, BottomRow& bottom, ChartTargets charts)
    : store_(store),
      state_(state),
      selectors_(selectors),
      panel_(panel),
      chartFrame_(chartFrame),
      bottom_(bottom),
      charts_(charts) {}

void FieldSelection::SelectField(int index) {
  state_.SelectedField = static_cast<int16_t>(index);
  chartFrame_.ShowCaption(FromUtf8(FrameCaption(index)));
  const telemetry::FieldEntry* field = telemetry::FieldCatalogue::Find(index);
  navigatorCounts_.reset();
  if (field != nullptr && field->log != telemetry::LogKind::Realtime) navigatorCounts_ = field->log;
  ShowNavigatorText();
  panel_.HighlightField(index);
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
  if (field != nullptr && field->charted) {
    charted_ = ChartedField{index, field->log, FrameCaption(index)};
  }
  const std::optional<std::string> timeSpan =
      UpdateFieldChart(index, chartFrame_.Bars(), store_, charts_);
  if (const GroupChart* group = GroupChartFor(index); group != nullptr && timeSpan) {
    drawnGroups_[group->log == telemetry::LogKind::Hrd] = group;
  }
  if (timeSpan) {
    chartFrame_.ShowRecordTime(FromLogBytes(*timeSpan));
    recordTimeShowsSpan_ = true;
  } else if (recordTimeShowsSpan_ && charted_ && charted_->log == telemetry::LogKind::Realtime) {
    // The span described the records charted before; the label shows the navigator's again.
    ShowRecordTime(RecordAt(bottom_.Position()));
  }
}

void FieldSelection::ShowNavigatorText() {
  if (navigatorCounts_) {
    bottom_.ShowNavigatorText(QString::number(store_.Count(*navigatorCounts_)));
  } else {
    bottom_.ShowNavigatorText(
        FromUtf8(NavigatorText(bottom_.Position(), store_.Count(telemetry::LogKind::Realtime))));
  }
}

void FieldSelection::HScroll1_Change() {
  navigatorCounts_.reset();
  ShowNavigatorText();
  ShowRecord(bottom_.Position());
}

void FieldSelection::ExtendCharts(const telemetry::FollowUpdate& update) {
  for (const telemetry::LogKind log :
       {telemetry::LogKind::Realtime, telemetry::LogKind::Wod, telemetry::LogKind::Hrd}) {
    const telemetry::LogChange& change = update.Of(log);
    const int firstSlot = change.readAgain ? 1 : change.firstSlot;
    if (firstSlot == 0) continue;  // no stored record changed
    if (charted_ && charted_->log == log) {
      const std::optional<std::string> timeSpan =
          ExtendFieldChart(charted_->index, firstSlot, store_, charts_.field);
      if (timeSpan && recordTimeShowsSpan_) chartFrame_.ShowRecordTime(FromLogBytes(*timeSpan));
    }
    if (log == telemetry::LogKind::Realtime) continue;
    if (const GroupChart* group = drawnGroups_[log == telemetry::LogKind::Hrd]) {
      ExtendGroupChart(*group, firstSlot, store_, charts_.GroupChartOf(log));
    }
  }
  ShowNavigatorText();
}

const telemetry::RealtimeRecord& FieldSelection::RecordAt(int n) const {
  // A slot beyond the records of the latest load may still hold an earlier load's record:
  // shown as empty, never as if it belonged to the logs just read.
  static const telemetry::RealtimeRecord kEmpty;
  const bool loaded = n >= 1 && n <= store_.StoredCount(telemetry::LogKind::Realtime);
  return loaded ? store_.Realtime(n) : kEmpty;
}

void FieldSelection::ShowRecord(int n) {
  const telemetry::RealtimeRecord& record = RecordAt(n);
  panel_.ShowRecord(record);
  panel_.ShowLimitStates(limits_ ? RecordLimitStates(record, *limits_)
                                 : std::map<int, config::LimitState>{});
  ShowRecordTime(record);
}

void FieldSelection::ShowRecordTime(const telemetry::RealtimeRecord& record) {
  chartFrame_.ShowRecordTime(FromLogBytes(record.TimeLabel()));
  recordTimeShowsSpan_ = false;
}

void FieldSelection::BarToggleClicked() { ApplyChart(state_.SelectedField); }

}  // namespace viewer
