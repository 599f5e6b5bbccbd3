#include "WindowUpdates.h"

#include <algorithm>

#include "BottomRow.h"
#include "FieldSelection.h"
#include "document/DocumentChange.h"
#include "document/LogDocument.h"
#include "viewer/QcpChartSurface.h"
#include "viewer/ViewerState.h"

namespace viewer {

using telemetry::LogKind;

WindowUpdates::WindowUpdates(const document::LogDocument& document, FieldSelection& selection,
                             BottomRow& bottom, const ViewerState& state,
                             std::vector<QcpChartSurface*> charts, QObject* parent)
    : QObject(parent),
      document_(document),
      selection_(selection),
      bottom_(bottom),
      state_(state),
      charts_(std::move(charts)) {
  connect(&document, &document::LogDocument::readingChanged, this,
          [this](bool reading, bool keepPlace) { ReadingChanged(reading, keepPlace); });
  connect(&document, &document::LogDocument::changed, this,
          [this](const document::DocumentChange& change) { Apply(change); });
  // Before the first read the navigator reaches every (empty) slot of the table.
  const auto reachTable = [this] {
    if (document_.Store().StoredCount(LogKind::Realtime) == 0) {
      bottom_.SetMaximumQuietly(document_.Store().Capacity());
    }
  };
  reachTable();
  connect(&document, &document::LogDocument::capacityChanged, this, reachTable);
  connect(&document, &document::LogDocument::followingChanged, this, [this](bool following) {
    for (QcpChartSurface* chart : charts_) chart->SetFollowing(following);
  });
}

void WindowUpdates::ReadingChanged(bool reading, bool keepPlace) {
  if (!reading || !keepPlace) return;
  Place place{bottom_.Position(), state_.SelectedField, {}};
  for (const QcpChartSurface* chart : charts_) place.views.push_back(chart->View());
  kept_ = std::move(place);
}

void WindowUpdates::Apply(const document::DocumentChange& change) {
  if (change.reading) return;  // the read shows its progress; the views wait for its end
  if (change.end) {
    Ended(*change.end);
  } else if (change.waiting) {
    ShowSoFar(change);
  } else {
    Updated(change);
  }
}

void WindowUpdates::Ended(const document::ReadEnd& end) {
  // The navigator reaches the records read, even when there are none, so that a navigator at the
  // last record follows a followed log.
  bottom_.SetMaximumQuietly(std::max(1, document_.Store().StoredCount(LogKind::Realtime)));
  // Every real-time file read ends with field 5 charted and the record at the navigator shown,
  // and so does a read stopped inside its first file: the window shows the new set.
  if (end.realtimeFilesRead > 0 || end.outcome == telemetry::LoadOutcome::Stopped) {
    selection_.SelectFieldAsUser(5);
    selection_.HScroll1_Change();
  }
  const std::optional<Place> keep = end.keepPlace ? std::move(kept_) : std::nullopt;
  kept_.reset();
  if (!keep) return;
  if (keep->position && *keep->position <= bottom_.Maximum()) {
    bottom_.SetPosition(*keep->position);
    selection_.HScroll1_Change();
  }
  if (keep->field) selection_.SelectFieldAsUser(*keep->field);
  for (size_t i = 0; i < charts_.size() && i < keep->views.size(); ++i) {
    if (keep->views[i]) charts_[i]->RestoreView(*keep->views[i]);
  }
}

void WindowUpdates::ShowSoFar(const document::DocumentChange& change) {
  bottom_.SetMaximumQuietly(std::max(1, document_.Store().StoredCount(LogKind::Realtime)));
  if (kept_) {
    selection_.ExtendCharts(change);  // the user's place comes back at the end
  } else {
    selection_.SelectFieldAsUser(5);
  }
  selection_.HScroll1_Change();
}

void WindowUpdates::Updated(const document::DocumentChange& change) {
  const telemetry::TelemetryStore& store = document_.Store();
  const int stored = store.StoredCount(LogKind::Realtime);
  const bool parked = bottom_.Position() == bottom_.Maximum();
  bottom_.SetMaximumQuietly(std::max(1, stored));
  selection_.ExtendCharts(change);
  const int first = change.FirstChangedSlot(LogKind::Realtime);
  const telemetry::LogChange& realtime = change.Of(LogKind::Realtime);
  if (parked && realtime.count > realtime.countBefore && stored > 0) {
    // A navigator parked on the last record follows the newest.
    if (bottom_.Position() == stored) {
      selection_.HScroll1_Change();
    } else {
      bottom_.SetPosition(stored);
    }
  } else if (first != 0 && bottom_.Position() >= first) {
    selection_.ShowRecord(bottom_.Position());  // the record shown was read anew
  }
}

}  // namespace viewer
