#include "RealtimePage.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

#include "ControlNames.h"
#include "FieldSelectors.h"
#include "WindowLayout.h"
#include "telemetry/FieldCatalogue.h"
#include "viewer/LimitChecks.h"
#include "viewer/RgbColour.h"
#include "viewer/TextConversion.h"

namespace viewer {
namespace {

const QColor kHighlight(255, 255, 192);  // &HC0FFFF
const QColor kPlain(255, 255, 255);
const QColor kBeforeSelection(240, 240, 240);

void SetBackground(QLineEdit* box, const QColor& colour) {
  if (box->palette().color(QPalette::Base) == colour) return;
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, colour);
  box->setPalette(palette);
}

QLineEdit* MakeValueBox(QWidget* parent, int index) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(ControlName("Text1", index));
  box->setReadOnly(true);
  // A thin border, no padding and a narrow face, so that values like 435.0119 fit the box.
  box->setStyleSheet("QLineEdit { border: 1px solid #a0a0a0; padding: 0px 1px; }");
  QFont narrow = box->font();
  narrow.setFamilies({"Liberation Sans Narrow", "Liberation Sans", "DejaVu Sans"});
  box->setFont(narrow);
  SetBackground(box, kBeforeSelection);
  return box;
}

QLabel* MakeUnitLabel(QWidget* parent, int index) {
  auto* label = new QLabel(FromUtf8(telemetry::FieldCatalogue::Unit(index)), parent);
  label->setObjectName(ControlName("Label2", index));
  return label;
}

bool HasPlace(int index) {
  return std::find(kRealtimeFieldsWithoutPlace.begin(), kRealtimeFieldsWithoutPlace.end(), index) ==
         kRealtimeFieldsWithoutPlace.end();
}

}  // namespace

RealtimePage::RealtimePage(FieldSelectors& selectors) {
  setObjectName("RealtimePage");
  auto* hidden = new QWidget(this);
  hidden->setObjectName("RealtimeHiddenControls");
  hidden->hide();
  int position = 0;
  for (const telemetry::FieldEntry& field : telemetry::FieldCatalogue::Entries()) {
    if (field.log != telemetry::LogKind::Realtime) continue;
    const int index = field.index;
    if (!HasPlace(index)) {
      selectors.Make(hidden, index);
      valueBoxes_[index] = MakeValueBox(hidden, index);
      MakeUnitLabel(hidden, index);
      continue;
    }
    const PanelColumn& column = kPanelColumns[position / kPanelRows];
    const int y = kPanelTop + kPanelRowHeight * (position % kPanelRows);
    PlaceByTwips(selectors.Make(this, index), column.selectorX, y, 1815, 255);
    PlaceByTwips(valueBoxes_[index] = MakeValueBox(this, index), column.valueX, y, 735, 285);
    PlaceByTwips(MakeUnitLabel(this, index), column.unitX, y, 375, 255);
    ++position;
  }
  // Unit labels reach two places past the last field; those have no field and stay empty.
  for (int index = telemetry::kRealtimeFieldCount; index <= kLastUnitLabel; ++index) {
    MakeUnitLabel(hidden, index);
  }
}

void RealtimePage::ShowRecord(const telemetry::RealtimeRecord& record) {
  for (const auto& [c, box] : valueBoxes_) {
    box->setText(FromLogBytes(record.Field(c)));
    box->setCursorPosition(0);  // show a long value from its start
  }
}

void RealtimePage::HighlightField(int index) {
  for (const auto& [i, box] : valueBoxes_) SetBackground(box, i == index ? kHighlight : kPlain);
}

void RealtimePage::ShowLimitStates(const std::map<int, config::LimitState>& states) {
  for (const auto& [index, box] : valueBoxes_) {
    const auto state = states.find(index);
    const QColor colour = state == states.end() || state->second == config::LimitState::Normal
                              ? QColor(Qt::black)
                          : state->second == config::LimitState::Alarm ? ToQColor(kAlarmColour)
                                                                       : ToQColor(kWarningColour);
    if (box->palette().color(QPalette::Text) == colour) continue;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
  }
}

}  // namespace viewer
