#include "ChartFrame.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include "FilledGroupBox.h"
#include "WindowLayout.h"

namespace viewer {

ChartFrame::ChartFrame(QWidget* client) : QObject(client) {
  recordTime_ = new QLabel(client);
  recordTime_->setObjectName("Label8");
  recordTime_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont bold = recordTime_->font();
  bold.setBold(true);
  recordTime_->setFont(bold);
  recordTime_->setGeometry(TwipsRect(4440, 6240, 6255, 255));

  frame_ = new FilledGroupBox(client);
  frame_->setObjectName("Frame1");
  frame_->setGeometry(TwipsRect(120, 6480, 10695, 4575));
  QFont captionFont = frame_->font();
  captionFont.setPointSizeF(9.75);
  captionFont.setBold(true);
  frame_->setFont(captionFont);

  chart_ = new QCustomPlot(frame_);
  chart_->setObjectName("MSChart1");
  chart_->setToolTip("graphical value");
  chart_->setFont(QApplication::font());
  chart_->setGeometry(TwipsRect(120, 240, 10455, 4215));

  barToggle_ = new QCheckBox("B", frame_);
  barToggle_->setObjectName("Check1");
  barToggle_->setFont(QApplication::font());
  // The box is narrow: less room between the tick and the "B" keeps the caption whole.
  barToggle_->setStyleSheet("QCheckBox { spacing: 2px; }");
  barToggle_->setChecked(true);
  barToggle_->setGeometry(TwipsRect(10200, 4200, 375, 255));
  barToggle_->raise();
  connect(barToggle_, &QCheckBox::clicked, this, &ChartFrame::barToggleClicked);
}

bool ChartFrame::Bars() const { return barToggle_->isChecked(); }

int ChartFrame::BarToggleOverlap() const {
  return chart_->geometry().right() - barToggle_->geometry().left() + 1;
}

void ChartFrame::ShowCaption(const QString& caption) { frame_->setTitle(caption); }

void ChartFrame::ShowRecordTime(const QString& text) { recordTime_->setText(text); }

void ChartFrame::SetBarToggleShown(bool shown) {
  // Hidden with the focus, the toggle would pass it on to the next control, which would show a
  // focus frame or a selection that nobody made.
  if (!shown) barToggle_->clearFocus();
  barToggle_->setVisible(shown);
}

}  // namespace viewer
