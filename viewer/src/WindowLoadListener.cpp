#include "viewer/WindowLoadListener.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include "viewer/Pages.h"
#include "viewer/SelectionTexts.h"
#include "viewer/TextConversion.h"

namespace viewer {

WindowLoadListener::WindowLoadListener(QWidget* window, WindowControls& controls,
                                       const telemetry::TelemetryStore& store,
                                       FieldSelection& selection, Prompts& prompts)
    : window_(window),
      controls_(controls),
      store_(store),
      selection_(selection),
      prompts_(prompts) {
  sinceEvents_.start();
}

void WindowLoadListener::StatusText(const std::string& text) {
  controls_.statusLine->setText(FromUtf8(text));
}

void WindowLoadListener::BusyChanged(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void WindowLoadListener::RecordCounted(int32_t n) { pendingCount_ = n; }

void WindowLoadListener::RecordStored(int32_t n) { pendingStored_ = n; }

void WindowLoadListener::ApplyPendingTexts() {
  if (pendingCount_ > 0) {
    // The navigator reaches every stored record; moving its maximum must not show a record
    // in the middle of a load, so its change signal is held back.
    const QSignalBlocker block(controls_.navigator);
    controls_.navigator->setMaximum(store_.StoredOf(pendingCount_));
    controls_.navigatorText->setText(
        FromUtf8(NavigatorText(controls_.navigator->value(), pendingCount_)));
    pendingCount_ = 0;
  }
  if (pendingStored_ > 0) {
    controls_.recordTimeLabel->setText(FromLogBytes(store_.Realtime(pendingStored_).TimeLabel()));
    pendingStored_ = 0;
  }
  for (int k = 0; k < telemetry::kFitterSlotCount; ++k) {
    if (!pendingSlots_[k]) continue;
    const int frame = telemetry::kFirstFitterFrame + k;
    ShowFitterSlot(controls_.messageSlots.at(frame), store_.Fitter.Slot(frame));
    pendingSlots_[k] = false;
  }
}

void WindowLoadListener::ProcessPendingEvents() {
  if (sinceEvents_.elapsed() < frameMilliseconds_) return;
  ApplyPendingTexts();
  QApplication::processEvents();
  sinceEvents_.restart();
}

void WindowLoadListener::FitterSlotChanged(int frame) {
  if (telemetry::FitterMessages::HasSlot(frame)) {
    pendingSlots_[frame - telemetry::kFirstFitterFrame] = true;
  }
}

void WindowLoadListener::RealtimeFileFinished() {
  ApplyPendingTexts();
  selection_.SelectField(5);
  selection_.SetSelectorOn(5);
  selection_.HScroll1_Change();
}

void WindowLoadListener::CountLine(telemetry::LogKind kind, const std::string& text) {
  QLabel* line = kind == telemetry::LogKind::Wod ? controls_.wodCountLine : controls_.hrdCountLine;
  line->setText(FromUtf8(text));
}

void WindowLoadListener::NoTelemetry(telemetry::LogKind /*kind*/, const std::string& message) {
  if (messagesToStatusLine_) {
    controls_.statusLine->setText(FromUtf8(message));
    return;
  }
  prompts_.ShowMessage(window_, FromUtf8(message), "Confirm", MessageIcon::Information);
}

}  // namespace viewer
