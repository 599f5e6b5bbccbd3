/*
 * Shows a telemetry load in the window as it runs. Record counts, stored records and changed
 * fitter slots are only noted as pending. ApplyPendingTexts writes them into the navigator, the
 * record time label and the fitter page, either when ProcessPendingEvents lets a frame through or
 * when a real-time file ends. Many records arriving between two frames therefore cost one update.
 * Status text, count lines and no-telemetry messages go out at once, and every message is also
 * kept in order.
 */
#include "WindowLoadListener.h"

#include <QApplication>

#include "BottomRow.h"
#include "ChartFrame.h"
#include "FitterPage.h"
#include "OrbitPage.h"
#include "viewer/Prompts.h"
#include "viewer/SelectionTexts.h"
#include "viewer/TextConversion.h"

namespace viewer {

WindowLoadListener::WindowLoadListener(const LoadDisplay& display,
                                       const telemetry::TelemetryStore& store, Prompts& prompts,
                                       MessageRoute route, int frameMilliseconds, const bool& stop)
    : display_(display),
      store_(store),
      prompts_(prompts),
      route_(route),
      frameMilliseconds_(frameMilliseconds),
      stop_(stop) {
  // The frame clock starts with the listener, so with a nonzero frame the first
  // ProcessPendingEvents call waits a full frame.
  sinceEvents_.start();
}

void WindowLoadListener::StatusText(const std::string& text) {
  display_.bottom.ShowStatus(FromUtf8(text));
}

void WindowLoadListener::BusyChanged(bool busy) {
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    // Each busy change pushes or pops one override cursor, so true and false must come in pairs.
    QApplication::restoreOverrideCursor();
  }
}

void WindowLoadListener::RecordCounted(int32_t n) { pendingCount_ = n; }

void WindowLoadListener::RecordStored(int32_t n) { pendingStored_ = n; }

void WindowLoadListener::ApplyPendingTexts() {
  if (pendingCount_ > 0) {
    // The navigator reaches every stored record; moving its maximum must not show a record
    // in the middle of a load.
    display_.bottom.SetMaximumQuietly(store_.StoredOf(pendingCount_));
    display_.bottom.ShowNavigatorText(
        FromUtf8(NavigatorText(display_.bottom.Position(), pendingCount_)));
    // Zero means nothing pending, so only counts above 0 are ever shown.
    pendingCount_ = 0;
  }
  if (pendingStored_ > 0) {
    display_.chartFrame.ShowRecordTime(FromLogBytes(store_.Realtime(pendingStored_).TimeLabel()));
    pendingStored_ = 0;
  }
  for (int k = 0; k < telemetry::kFitterSlotCount; ++k) {
    if (!pendingSlots_[k]) continue;
    const int frame = telemetry::kFirstFitterFrame + k;
    display_.fitter.ShowSlot(frame, store_.State().Fitter.Slot(frame));
    pendingSlots_[k] = false;
  }
}

void WindowLoadListener::ProcessPendingEvents() {
  // With frameMilliseconds 0 this test never holds, so every call processes events. With 40, calls
  // within 40 ms of the last processing return at once.
  if (sinceEvents_.elapsed() < frameMilliseconds_) return;
  // Texts are applied before events run, so any repaint shows the latest record.
  ApplyPendingTexts();
  QApplication::processEvents();
  sinceEvents_.restart();
}

void WindowLoadListener::FitterSlotChanged(int frame) {
  if (telemetry::FitterMessages::HasSlot(frame)) {
    // HasSlot keeps the index in range: only frames with a slot reach pendingSlots_, at frame
    // minus kFirstFitterFrame.
    pendingSlots_[frame - telemetry::kFirstFitterFrame] = true;
  }
}

void WindowLoadListener::RealtimeFileFinished() {
  // A file's last record may have come after the last frame, so its texts are applied here.
  ApplyPendingTexts();
  ++realtimeFilesRead_;
}

void WindowLoadListener::CountLine(telemetry::LogKind kind, const std::string& text) {
  (kind == telemetry::LogKind::Wod ? display_.wod : display_.hrd).ShowCountLine(FromUtf8(text));
}

void WindowLoadListener::NoTelemetry(telemetry::LogKind /*kind*/, const std::string& message) {
  messages_.push_back(message);
  // Each message is kept in messages_ whichever route shows it.
  if (route_ == MessageRoute::StatusLine) {
    display_.bottom.ShowStatus(FromUtf8(message));
    return;
  }
  prompts_.ShowMessage(display_.window, FromUtf8(message), "Confirm", MessageIcon::Information);
}

}  // namespace viewer
