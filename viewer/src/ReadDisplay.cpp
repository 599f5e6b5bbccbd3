/*
 * Carries each document change to the window: the status line, the navigator's maximum and text,
 * the record time, the fitter slots and the orbit pages' count lines. The document's changed
 * signal drives Apply, and readingChanged drives ReadingChanged. countLinesWritten_ collects the
 * logs that got a count line during a read, so that the end of the read can blank the pages of
 * every other log.
 */
#include "ReadDisplay.h"

#include <QWidget>
#include <algorithm>

#include "BottomRow.h"
#include "ChartFrame.h"
#include "FitterPage.h"
#include "OrbitPage.h"
#include "document/LogDocument.h"
#include "document/TextConversion.h"
#include "viewer/SelectionTexts.h"

namespace viewer {

using telemetry::LogKind;

ReadDisplay::ReadDisplay(const document::LogDocument& document, QWidget* window, BottomRow& bottom,
                         ChartFrame& chartFrame, FitterPage& fitter, std::vector<OrbitPage*> pages)
    : QObject(window),
      document_(document),
      window_(window),
      bottom_(bottom),
      chartFrame_(chartFrame),
      fitter_(fitter),
      pages_(std::move(pages)) {
  connect(&document, &document::LogDocument::changed, this,
          [this](const document::DocumentChange& change) { Apply(change); });
  connect(&document, &document::LogDocument::readingChanged, this,
          [this](bool reading, bool) { ReadingChanged(reading); });
}

void ReadDisplay::ReadingChanged(bool reading) {
  // The main window's pointer, as the readers set it; other windows stay as they are.
  if (reading) {
    // A new read starts with no logs recorded, so count lines from the last read do not keep pages
    // filled.
    countLinesWritten_.clear();
    window_->setCursor(Qt::WaitCursor);
  } else {
    window_->unsetCursor();
  }
}

void ReadDisplay::Apply(const document::DocumentChange& change) {
  const telemetry::TelemetryStore& store = document_.Store();
  // The status is the path being read.
  if (change.status) bottom_.ShowStatus(document::FromUtf8(telemetry::Escaped(*change.status)));
  if (change.reading) {
    // The navigator reaches every stored record; moving its maximum must not show a record in
    // the middle of a read.
    const int32_t count = store.Count(LogKind::Realtime);
    // With no realtime records, the navigator keeps its maximum and text.
    if (count > 0) {
      bottom_.SetMaximumQuietly(store.StoredCount(LogKind::Realtime));
      bottom_.ShowNavigatorText(document::FromUtf8(NavigatorText(bottom_.Position(), count)));
    }
    // A slot of zero or less means no realtime record to show a time for.
    if (const int slot = change.Of(LogKind::Realtime).lastSlot; slot > 0) {
      chartFrame_.ShowRecordTime(document::FromLogBytes(store.Realtime(slot).TimeLabel()));
    }
  }
  for (int frame = telemetry::kFirstFitterFrame; frame <= telemetry::kLastFitterFrame; ++frame) {
    if (change.FitterSlotChanged(frame)) fitter_.ShowSlot(frame, store.State().Fitter.Slot(frame));
  }
  for (const auto& [log, text] : change.countLines) {
    // A log without a matching page still gets recorded below.
    const auto page = std::find_if(pages_.begin(), pages_.end(),
                                   [log = log](const OrbitPage* p) { return p->Log() == log; });
    if (page != pages_.end()) (*page)->ShowCountLine(document::FromUtf8(text));
    // A log is recorded only while reading, or in the change that ends the read.
    if (document_.Reading() || change.end) countLinesWritten_.insert(log);
  }
  if (change.end) {
    for (OrbitPage* page : pages_) {
      // Each page whose log got no count line during this read is blanked with an empty text.
      if (!countLinesWritten_.contains(page->Log())) page->ShowCountLine({});
    }
    countLinesWritten_.clear();
  }
}

}  // namespace viewer
