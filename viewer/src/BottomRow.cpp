#include "BottomRow.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <map>

#include "WindowLayout.h"

namespace viewer {
namespace {

const QColor kWindowGrey(240, 240, 240);

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// A read-only text line without border on the window grey.
QLineEdit* MakeFlatTextLine(QWidget* parent, const char* name, const QRect& geometry) {
  auto* line = new QLineEdit(parent);
  line->setObjectName(name);
  line->setFrame(false);
  line->setReadOnly(true);
  SetColour(line, QPalette::Base, kWindowGrey);
  line->setGeometry(geometry);
  return line;
}

}  // namespace

BottomRow::BottomRow(QWidget* client) : QObject(client) {
  snapshotButton_ = new QPushButton("S", client);
  snapshotButton_->setObjectName("Command1");
  snapshotButton_->setGeometry(TwipsRect(120, 11160, 495, 315));
  connect(snapshotButton_, &QPushButton::clicked, this, &BottomRow::snapshotClicked);

  statusLine_ = MakeFlatTextLine(client, "Text4", TwipsRect(720, 11160, 6135, 285));
  SetColour(statusLine_, QPalette::Text, QColor(128, 128, 128));
  // The navigator text is right-aligned against the scroll bar; it reaches further left than the
  // classic layout's 975 twips, into the empty gap after the status line, so that counts of
  // seven digits ("#50000 / 1500000") are shown whole. Shorter texts stand where they always did.
  navigatorText_ = MakeFlatTextLine(client, "Text2", TwipsRect(7575, 11160, 1800, 285));
  navigatorText_->setAlignment(Qt::AlignRight);

  navigator_ = new QScrollBar(Qt::Horizontal, client);
  navigator_->setObjectName("HScroll1");
  navigator_->setRange(1, 1);
  navigator_->setValue(1);
  navigator_->setGeometry(TwipsRect(9480, 11160, 1335, 315));
  // Steps from the keyboard too: Left and Right a record, PgUp and PgDn ten, Home and End.
  navigator_->setFocusPolicy(Qt::StrongFocus);
  navigator_->installEventFilter(this);
  connect(navigator_, &QScrollBar::valueChanged, this, &BottomRow::navigatorMoved);
}

bool BottomRow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != navigator_ || event->type() != QEvent::KeyPress) {
    return QObject::eventFilter(watched, event);
  }
  // A scroll bar inverts its keys along with the wheel; records run left to right whatever.
  static const std::map<int, QAbstractSlider::SliderAction> kSteps{
      {Qt::Key_Left, QAbstractSlider::SliderSingleStepSub},
      {Qt::Key_Right, QAbstractSlider::SliderSingleStepAdd},
      {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},
      {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
      {Qt::Key_Home, QAbstractSlider::SliderToMinimum},
      {Qt::Key_End, QAbstractSlider::SliderToMaximum}};
  const auto step = kSteps.find(static_cast<QKeyEvent*>(event)->key());
  if (step == kSteps.end()) return QObject::eventFilter(watched, event);
  navigator_->triggerAction(step->second);
  return true;
}

void BottomRow::ShowStatus(const QString& text) {
  status_ = text;
  // The room a frameless line edit leaves its text: two pixels each side and one for the cursor.
  const int room = statusLine_->width() - 2 * 2 - 1;
  statusLine_->setText(statusLine_->fontMetrics().elidedText(text, Qt::ElideMiddle, room));
  statusLine_->setCursorPosition(0);
  ShowStatusToolTip();
}

void BottomRow::ShowStatusDetails(const QString& text) {
  statusDetails_ = text;
  ShowStatusToolTip();
}

void BottomRow::ShowStatusToolTip() {
  QStringList tip;
  if (statusLine_->text() != status_) tip << status_;
  if (!statusDetails_.isEmpty()) tip << statusDetails_;
  statusLine_->setToolTip(tip.join('\n'));
}

void BottomRow::ShowNavigatorText(const QString& text) { navigatorText_->setText(text); }

int BottomRow::Position() const { return navigator_->value(); }

int BottomRow::Maximum() const { return navigator_->maximum(); }

void BottomRow::SetPosition(int position) { navigator_->setValue(position); }

void BottomRow::SetMaximumQuietly(int maximum) {
  const QSignalBlocker block(navigator_);
  navigator_->setMaximum(maximum);
}

void BottomRow::SetSnapshotButtonShown(bool shown) {
  // Hidden with the focus (it was just clicked), the button would pass it on to the status
  // line, which would select its text: a selection in the picture that nobody made.
  if (!shown) snapshotButton_->clearFocus();
  snapshotButton_->setVisible(shown);
}

}  // namespace viewer
