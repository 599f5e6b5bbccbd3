/*
 * Builds seven rows, each a label FM1..FM7 and a plain-text box, placed in twips 600 apart, and
 * keys each box by its frame number. ShowSlot finds a frame's box and applies the slot's reading
 * direction, character set, debug colour and text. Boxes are created only in the constructor, so
 * frames outside those seven are ignored.
 */
#include "FitterPage.h"

#include <QLabel>
#include <QTextEdit>

#include "ControlNames.h"
#include "WindowLayout.h"

namespace viewer {
namespace {

// The labels FM1..FM7 carry these control names, in this order.
constexpr const char* kSlotLabelNames[] = {"Label3",  "Label6",  "Label10", "Label9",
                                           "Label12", "Label11", "Label14"};

// The families are tried in order for characters the earlier faces lack.
QFont SlotFont() {
  QFont font;
  // An Arial-compatible face first; DejaVu Sans draws the Arabic letters Liberation lacks.
  font.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
  font.setPointSize(12);
  return font;
}

}  // namespace

FitterPage::FitterPage() {
  setObjectName("FitterPage");
  for (int k = 1; k <= telemetry::kFitterSlotCount; ++k) {
    auto* label = new QLabel(QString("FM%1").arg(k), this);
    label->setObjectName(kSlotLabelNames[k - 1]);
    // Rows step down 600 twips: the third label, for example, sits at 840 + 1200 = 2040.
    PlaceByTwips(label, 120, 840 + 600 * (k - 1), 495, 255);

    // Frames follow from the first fitter frame, one per label in the same order.
    const int frame = telemetry::kFirstFitterFrame + k - 1;
    auto* slotBox = new QTextEdit(this);
    slotBox->setObjectName(ControlName("Text3", frame));
    slotBox->setFrameShape(QFrame::NoFrame);
    slotBox->setAcceptRichText(false);
    slotBox->setFont(SlotFont());
    QTextOption option = slotBox->document()->defaultTextOption();
    // AlignAbsolute keeps the text at the right edge whatever the text direction.
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    slotBox->document()->setDefaultTextOption(option);
    PlaceByTwips(slotBox, 720, 720 + 600 * (k - 1), 9735, 615);
    slots_[frame] = slotBox;
  }
}

QString WithVisibleControls(const QString& text) {
  QString shown = text;
  for (QChar& c : shown) {
    // Adding 0x2400 maps each control code into the Unicode Control Pictures block; CR (13), for
    // example, becomes U+240D.
    if (c.unicode() < 32) c = QChar(0x2400 + c.unicode());
  }
  return shown;
}

void FitterPage::ShowSlot(int frame, const telemetry::FitterSlot& slot) {
  const auto found = slots_.find(frame);
  // Frames without a box are skipped.
  if (found == slots_.end()) return;
  QTextEdit* slotBox = found->second;
  const bool rightToLeft = slot.direction == telemetry::ReadingDirection::RightToLeft;
  QTextOption option = slotBox->document()->defaultTextOption();
  option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  slotBox->document()->setDefaultTextOption(option);
  // The character set is stored on the box as an integer property.
  slotBox->setProperty("charset", static_cast<int>(slot.charset));
  QPalette palette = slotBox->palette();
  if (slot.debugColour) palette.setColor(QPalette::Text, QColor(192, 192, 192));
  slotBox->setPalette(palette);
  // Control bytes are replaced after the UTF-8 text is converted, so only code points below 32
  // change.
  slotBox->setPlainText(WithVisibleControls(QString::fromStdString(slot.text)));
}

}  // namespace viewer
