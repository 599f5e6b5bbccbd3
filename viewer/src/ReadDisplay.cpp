#include "ReadDisplay.h"

#include <QWidget>
#include <algorithm>

#include "BottomRow.h"
#include "ChartFrame.h"
#include "FitterPage.h"
#include "OrbitPage.h"
#include "viewer/LogDocument.h"
#include "viewer/SelectionTexts.h"
#include "viewer/TextConversion.h"

namespace viewer {

using telemetry::LogKind;

ReadDisplay::ReadDisplay(const LogDocument& document, QWidget* window, BottomRow& bottom,
                         ChartFrame& chartFrame, FitterPage& fitter, std::vector<OrbitPage*> pages)
    : QObject(window),
      document_(document),
      window_(window),
      bottom_(bottom),
      chartFrame_(chartFrame),
      fitter_(fitter),
      pages_(std::move(pages)) {
  connect(&document, &LogDocument::changed, this,
          [this](const DocumentChange& change) { Apply(change); });
  connect(&document, &LogDocument::readingChanged, this,
          [this](bool reading, bool) { ReadingChanged(reading); });
}

void ReadDisplay::ReadingChanged(bool reading) {
  // The main window's pointer, as the readers set it; other windows stay as they are.
  if (reading) {
    window_->setCursor(Qt::WaitCursor);
  } else {
    window_->unsetCursor();
  }
}

void ReadDisplay::Apply(const DocumentChange& change) {
  const telemetry::TelemetryStore& store = document_.Store();
  // The status is the path being read.
  if (change.status) bottom_.ShowStatus(FromUtf8(telemetry::Escaped(*change.status)));
  if (change.reading) {
    // The navigator reaches every stored record; moving its maximum must not show a record in
    // the middle of a read.
    const int32_t count = store.Count(LogKind::Realtime);
    if (count > 0) {
      bottom_.SetMaximumQuietly(store.StoredCount(LogKind::Realtime));
      bottom_.ShowNavigatorText(FromUtf8(NavigatorText(bottom_.Position(), count)));
    }
    if (const int slot = change.Of(LogKind::Realtime).lastSlot; slot > 0) {
      chartFrame_.ShowRecordTime(FromLogBytes(store.Realtime(slot).TimeLabel()));
    }
  }
  for (int frame = telemetry::kFirstFitterFrame; frame <= telemetry::kLastFitterFrame; ++frame) {
    if (change.FitterSlotChanged(frame)) fitter_.ShowSlot(frame, store.State().Fitter.Slot(frame));
  }
  for (const auto& [log, text] : change.countLines) {
    const auto page = std::find_if(pages_.begin(), pages_.end(),
                                   [log = log](const OrbitPage* p) { return p->Log() == log; });
    if (page != pages_.end()) (*page)->ShowCountLine(FromUtf8(text));
  }
}

}  // namespace viewer
