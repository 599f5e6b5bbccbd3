#include "RealtimePage.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

#include "ControlNames.h"
#include "FieldSelectors.h"
#include "WindowLayout.h"
#include "document/TextConversion.h"
#include "telemetry/FieldCatalogue.h"
#include "viewer/LimitChecks.h"
#include "viewer/RgbColour.h"

namespace viewer {
namespace {

// A thin border and no padding, so that values like 435.0119 fit the box; the background by the
// box's tone: light grey before the first selection, then white, light yellow (&HC0FFFF) for the
// selected field. A style sheet decides the background, so the tone must be in it too.
constexpr char kValueBoxStyle[] =
    "QLineEdit { border: 1px solid #a0a0a0; padding: 0px 1px; background: rgb(240, 240, 240); }"
    "QLineEdit[tone=\"plain\"] { background: rgb(255, 255, 255); }"
    "QLineEdit[tone=\"selected\"] { background: rgb(255, 255, 192); }";

void SetTone(QLineEdit* box, const char* tone) {
  if (box->property("tone").toString() == tone) return;
  box->setProperty("tone", tone);
  box->style()->unpolish(box);
  box->style()->polish(box);
  box->update();
}

QLineEdit* MakeValueBox(QWidget* parent, int index) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(ControlName("Text1", index));
  box->setReadOnly(true);
  box->setStyleSheet(kValueBoxStyle);
  QFont narrow = box->font();
  narrow.setFamilies({"Liberation Sans Narrow", "Liberation Sans", "DejaVu Sans"});
  box->setFont(narrow);
  return box;
}

QLabel* MakeUnitLabel(QWidget* parent, int index) {
  auto* label = new QLabel(document::FromUtf8(telemetry::FieldCatalogue::Unit(index)), parent);
  label->setObjectName(ControlName("Label2", index));
  return label;
}

// A value in its box, in a smaller face where the usual one would cut it; what even the
// smallest cannot hold whole is in the tool tip.
void ShowWhole(QLineEdit* box, const QString& text) {
  static constexpr double kSizes[] = {8.25, 7.5, 6.75, 6.0};
  // The box less its border, padding and the line edit's own margins.
  const int room = box->width() - 2 * (1 + 1 + 2) - 1;
  QFont font = box->font();
  for (double size : kSizes) {
    font.setPointSizeF(size);
    if (QFontMetrics(font).horizontalAdvance(text) <= room) break;
  }
  if (font != box->font()) box->setFont(font);
  box->setText(text);
  box->setCursorPosition(0);  // a value too long even so shows from its start
  box->setToolTip(QFontMetrics(font).horizontalAdvance(text) > room ? text : QString());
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
  for (const auto& [c, box] : valueBoxes_) ShowWhole(box, document::FromLogBytes(record.Field(c)));
}

void RealtimePage::HighlightField(int index) {
  for (const auto& [i, box] : valueBoxes_) SetTone(box, i == index ? "selected" : "plain");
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
