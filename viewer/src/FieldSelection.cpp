#include "viewer/FieldSelection.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

#include "viewer/SelectionTexts.h"
#include "viewer/TextConversion.h"

namespace viewer {
namespace {

const QColor kHighlight(255, 255, 192);  // &HC0FFFF
const QColor kPlain(255, 255, 255);

void SetBackground(QLineEdit* box, const QColor& colour) {
  if (box->palette().color(QPalette::Base) == colour) return;
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, colour);
  box->setPalette(palette);
}

}  // namespace

FieldSelection::FieldSelection(WindowControls& controls, const telemetry::TelemetryStore& store,
                               ViewerState& state, ChartTargets charts)
    : controls_(controls), store_(store), state_(state), charts_(charts) {}

void FieldSelection::SelectField(int index) {
  state_.SelectedField = static_cast<int16_t>(index);
  controls_.chartFrame->setTitle(FromUtf8(FrameCaption(index)));
  switch (LogOfIndex(index)) {
    case FieldLog::Wod:
      controls_.navigatorText->setText(QString::number(store_.WodCount));
      break;
    case FieldLog::Hrd:
      controls_.navigatorText->setText(QString::number(store_.HrdCount));
      break;
    default:
      controls_.navigatorText->setText(
          FromUtf8(NavigatorText(controls_.navigator->value(), store_.RealtimeCount)));
      break;
  }
  for (const auto& [i, box] : controls_.valueBoxes)
    SetBackground(box, i == index ? kHighlight : kPlain);
  // Selectors stay exclusive across all pages: every other one is turned off.
  if (QAbstractButton* on = controls_.selectorGroup->checkedButton();
      on != nullptr && controls_.selectorGroup->id(on) != index) {
    controls_.selectorGroup->setExclusive(false);
    on->setChecked(false);
    controls_.selectorGroup->setExclusive(true);
  }
  ApplyChart(index);
}

void FieldSelection::ApplyChart(int index) {
  const std::optional<std::string> timeSpan =
      UpdateFieldChart(index, controls_.barToggle->isChecked(), store_, charts_);
  if (ChartedLogOf(index) != ChartedLog::None) {
    fieldChartLog_ = ChartedLogOf(index);
    fieldChartName_ = FrameCaption(index);
  }
  if (timeSpan) controls_.recordTimeLabel->setText(FromLogBytes(*timeSpan));
}

void FieldSelection::HScroll1_Change() {
  controls_.navigatorText->setText(
      FromUtf8(NavigatorText(controls_.navigator->value(), store_.RealtimeCount)));
  ShowRecord(controls_.navigator->value());
}

void FieldSelection::ShowRecord(int n) {
  if (n < 1 || n > store_.Capacity()) return;
  const telemetry::RealtimeRecord& record = store_.Realtime(n);
  for (const auto& [c, box] : controls_.valueBoxes) {
    box->setText(FromLogBytes(record.Field(c)));
    box->setCursorPosition(0);  // show a long value from its start
  }
  controls_.recordTimeLabel->setText(FromLogBytes(record.TimeLabel()));
}

void FieldSelection::BarToggleClicked() { ApplyChart(state_.SelectedField); }

void FieldSelection::SetSelectorOn(int index) {
  if (QAbstractButton* selector = controls_.selectorGroup->button(index))
    selector->setChecked(true);
}

}  // namespace viewer
