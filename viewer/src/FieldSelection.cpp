#include "FieldSelection.h"

#include "BottomRow.h"
#include "ChartFrame.h"
#include "FieldSelectors.h"
#include "RealtimePage.h"
#include "telemetry/FieldCatalogue.h"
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
  // Known before the chart is drawn: its time axis and marks follow the field.
  const telemetry::FieldEntry* field = telemetry::FieldCatalogue::Find(index);
  if (field != nullptr && field->charted) {
    charted_ = ChartedField{index, field->log, FrameCaption(index)};
  }
  const std::optional<std::string> timeSpan =
      UpdateFieldChart(index, chartFrame_.Bars(), store_, charts_);
  if (timeSpan) chartFrame_.ShowRecordTime(FromLogBytes(*timeSpan));
}

void FieldSelection::HScroll1_Change() {
  bottom_.ShowNavigatorText(
      FromUtf8(NavigatorText(bottom_.Position(), store_.Count(telemetry::LogKind::Realtime))));
  ShowRecord(bottom_.Position());
}

void FieldSelection::ShowRecord(int n) {
  if (n < 1 || n > store_.Capacity()) return;
  const telemetry::RealtimeRecord& record = store_.Realtime(n);
  panel_.ShowRecord(record);
  panel_.ShowLimitStates(limits_ ? RecordLimitStates(record, *limits_)
                                 : std::map<int, config::LimitState>{});
  chartFrame_.ShowRecordTime(FromLogBytes(record.TimeLabel()));
}

void FieldSelection::BarToggleClicked() { ApplyChart(state_.SelectedField); }

}  // namespace viewer
