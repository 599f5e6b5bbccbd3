#include "FieldSelection.h"

#include "BottomRow.h"
#include "ChartFrame.h"
#include "FieldSelectors.h"
#include "RealtimePage.h"
#include "telemetry/FieldCatalogue.h"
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
  if (field != nullptr && field->log != telemetry::LogKind::Realtime) {
    bottom_.ShowNavigatorText(QString::number(store_.Count(field->log)));
  } else {
    bottom_.ShowNavigatorText(
        FromUtf8(NavigatorText(bottom_.Position(), store_.Count(telemetry::LogKind::Realtime))));
  }
  panel_.HighlightField(index);
  selectors_.TurnOffAllBut(index);
  ApplyChart(index);
}

void FieldSelection::SelectFieldAsUser(int index) {
  SelectField(index);
  selectors_.SetOn(index);
}

void FieldSelection::ApplyChart(int index) {
  const std::optional<std::string> timeSpan =
      UpdateFieldChart(index, chartFrame_.Bars(), store_, charts_);
  const telemetry::FieldEntry* field = telemetry::FieldCatalogue::Find(index);
  if (field != nullptr && field->charted) charted_ = ChartedField{field->log, FrameCaption(index)};
  if (timeSpan) chartFrame_.ShowRecordTime(FromLogBytes(*timeSpan));
}

void FieldSelection::HScroll1_Change() {
  bottom_.ShowNavigatorText(
      FromUtf8(NavigatorText(bottom_.Position(), store_.Count(telemetry::LogKind::Realtime))));
  ShowRecord(bottom_.Position());
}

void FieldSelection::ShowRecord(int n) {
  // A slot beyond the records of the latest load may still hold an earlier load's record:
  // shown as empty, never as if it belonged to the logs just read.
  static const telemetry::RealtimeRecord kEmpty;
  const bool loaded = n >= 1 && n <= store_.StoredCount(telemetry::LogKind::Realtime);
  const telemetry::RealtimeRecord& record = loaded ? store_.Realtime(n) : kEmpty;
  panel_.ShowRecord(record);
  chartFrame_.ShowRecordTime(FromLogBytes(record.TimeLabel()));
}

void FieldSelection::BarToggleClicked() { ApplyChart(state_.SelectedField); }

}  // namespace viewer
