#include <QApplication>

#include "BottomRow.h"
#include "FieldSelection.h"
#include "LogSetOpener.h"
#include "telemetry/LoadReport.h"
#include "viewer/FileWatch.h"
#include "viewer/MainWindow.h"
#include "viewer/QcpChartSurface.h"
#include "viewer/TextConversion.h"

// What the main window does once a read of the log set, or a look at what was appended to it,
// has returned.
namespace viewer {

void MainWindow::Reload() { ShowLoadedSet(opener_->ReadAgain(MessageRoute::Box), PlaceNow()); }

MainWindow::Place MainWindow::PlaceNow() const {
  Place place{bottom_->Position(), state_.SelectedField, {}};
  for (size_t i = 0; i < panels_.size(); ++i) place.views[i] = panels_[i].surface->View();
  return place;
}

void MainWindow::SetFollowing(bool following) {
  opener_->SetFollowing(following);
  for (ChartPanel& panel : panels_) panel.surface->SetFollowing(following);
  if (!following) {
    watch_->Stop();
    return;
  }
  // Read once more, holding back a line the receiving program is still writing; from then on
  // only what is appended is read.
  ShowLoadedSet(opener_->ReadAgain(MessageRoute::StatusLine), PlaceNow());
  watch_->Watch(opener_->FollowedPaths());
  watch_->Start();
}

void MainWindow::TakeAppended() {
  // Not in the middle of a load, nor behind a dialog or message box the user is answering: the
  // next look takes in whatever came meanwhile.
  if (QApplication::activeModalWidget()) return;
  const std::optional<telemetry::FollowUpdate> update = opener_->TakeAppended();
  watch_->Watch(opener_->FollowedPaths());
  if (update) ShowAppended(*update);
}

void MainWindow::ShowAppended(const telemetry::FollowUpdate& update) {
  if (!update.messages.empty()) {
    // Told quietly: the user may be busy with another program.
    std::string text;
    for (const std::string& message : update.messages) text += (text.empty() ? "" : "; ") + message;
    bottom_->ShowStatus(FromUtf8(text));
  }
  if (!update.Changed()) return;
  const int stored = store_.StoredCount(telemetry::LogKind::Realtime);
  const bool parked = bottom_->Position() == bottom_->Maximum();
  bottom_->SetMaximumQuietly(std::max(1, stored));
  selection_->ExtendCharts(update);
  const telemetry::LogChange& realtime = update.realtime;
  if (parked && stored > realtime.countBefore) {
    bottom_->SetPosition(stored);  // a navigator parked on the last record follows the newest
  } else if (realtime.readAgain ||
             (realtime.firstSlot != 0 && bottom_->Position() >= realtime.firstSlot)) {
    selection_->ShowRecord(bottom_->Position());  // the record shown was read anew
  }
  ShowCapacityNotice();
  emit logSetShown();
}

void MainWindow::ShowCapacityNotice() {
  const std::string notice = telemetry::CapacityNotice(store_);
  if (!notice.empty()) bottom_->ShowStatus(FromUtf8(notice));
}

void MainWindow::ShowLoadedSet(const std::optional<LoadResult>& result, const Place& keep) {
  if (!result) return;
  // The navigator reaches the records read, even when there are none (before the first load it
  // reaches every empty slot), so that a navigator at the last record follows a followed log.
  bottom_->SetMaximumQuietly(std::max(1, store_.StoredCount(telemetry::LogKind::Realtime)));
  bottom_->ShowStatusDetails(FromUtf8(result->report));
  // Every real-time file read ends with field 5 charted and the record at the navigator shown.
  if (result->realtimeFilesRead > 0) {
    selection_->SelectFieldAsUser(5);
    selection_->HScroll1_Change();
  }
  if (keep.position && *keep.position <= bottom_->Maximum()) {
    bottom_->SetPosition(*keep.position);
    selection_->HScroll1_Change();
  }
  if (keep.field) selection_->SelectFieldAsUser(*keep.field);
  for (size_t i = 0; i < panels_.size(); ++i) {
    if (keep.views[i]) panels_[i].surface->RestoreView(*keep.views[i]);
  }
  ShowCapacityNotice();
  if (watch_->Active()) watch_->Watch(opener_->FollowedPaths());
  emit logSetShown();
}

}  // namespace viewer
