#include "LogSetOpener.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>

#include "FitterPage.h"
#include "OrbitPage.h"
#include "telemetry/LoadReport.h"
#include "telemetry/LogSet.h"
#include "telemetry/TextOrder.h"
#include "viewer/Prompts.h"
#include "viewer/TextConversion.h"

namespace viewer {

LogSetOpener::LogSetOpener(telemetry::TelemetryStore& store, ViewerState& state, Prompts& prompts,
                           LoadDisplay display, QAction* openAction, int frameMilliseconds)
    : store_(store),
      state_(state),
      prompts_(prompts),
      display_(display),
      openAction_(openAction),
      frameMilliseconds_(frameMilliseconds),
      follower_(store) {}

std::optional<LoadResult> LogSetOpener::OpenLogSet() {
  if (loading_) return std::nullopt;
  store_.ResetCounts();
  // The dialog starts where the last log opened lies.
  const QString lastFolder =
      state_.FileList.empty()
          ? QString()
          : QFileInfo(QString::fromStdString(state_.FileList.back())).absolutePath();
  const FileChoice choice = prompts_.ChooseLogFiles(display_.window, lastFolder);
  switch (choice.outcome) {
    case FileChoice::Outcome::Chosen:
      state_.FileList = choice.paths;
      telemetry::SortAsFileList(state_.FileList);
      break;
    case FileChoice::Outcome::Cancelled:
      break;  // the set chosen last time is read again
    case FileChoice::Outcome::TooMany:
      followable_ = false;  // the counts no longer describe what the follower read
      prompts_.ShowMessage(display_.window, QString::fromUtf8(kTooManyFiles),
                           QCoreApplication::applicationName(), MessageIcon::None);
      return std::nullopt;
    case FileChoice::Outcome::Failed:
      followable_ = false;
      return std::nullopt;
  }
  return ReadFileList(MessageRoute::Box);
}

std::optional<LoadResult> LogSetOpener::OpenChosenFiles(const std::vector<std::string>& paths) {
  if (loading_) return std::nullopt;
  store_.ResetCounts();
  state_.FileList = paths;
  telemetry::SortAsFileList(state_.FileList);
  return ReadFileList(MessageRoute::Box);
}

std::optional<LoadResult> LogSetOpener::ReadAgain(MessageRoute route) {
  if (loading_) return std::nullopt;
  store_.ResetCounts();
  return ReadFileList(route);
}

LoadResult LogSetOpener::ReadFileList(MessageRoute route) {
  loading_ = true;
  ++storeVersion_;
  stopRequested_ = false;
  openAction_->setEnabled(false);
  WindowLoadListener listener(display_, store_, prompts_, route, frameMilliseconds_,
                              stopRequested_);
  LoadResult result;
  result.outcome = follower_.Open(state_.FileList, listener, unfinished_);
  followable_ = result.outcome == telemetry::LoadOutcome::Completed;
  result.realtimeFilesRead = listener.RealtimeFilesRead();
  result.report = telemetry::SummariseLoadReport(store_);
  result.messages = listener.Messages();
  openAction_->setEnabled(true);
  loading_ = false;
  ++storeVersion_;
  return result;
}

namespace {

// What a look at the followed files tells the window beyond the update itself: the count lines
// and the message slots, as they change.
class AppendedListener : public telemetry::LoadListener {
 public:
  AppendedListener(const LoadDisplay& display, const telemetry::TelemetryStore& store)
      : display_(display), store_(store) {}
  void FitterSlotChanged(int frame) override {
    display_.fitter.ShowSlot(frame, store_.Fitter.Slot(frame));
  }
  void CountLine(telemetry::LogKind kind, const std::string& text) override {
    (kind == telemetry::LogKind::Wod ? display_.wod : display_.hrd).ShowCountLine(FromUtf8(text));
  }

 private:
  const LoadDisplay& display_;
  const telemetry::TelemetryStore& store_;
};

}  // namespace

void LogSetOpener::SetFollowing(bool following) {
  unfinished_ = following ? telemetry::UnfinishedLine::HoldBack : telemetry::UnfinishedLine::Take;
}

std::optional<telemetry::FollowUpdate> LogSetOpener::TakeAppended() {
  if (loading_ || !followable_ || state_.FileList.empty()) return std::nullopt;
  AppendedListener listener(display_, store_);
  telemetry::FollowUpdate update = follower_.Poll(listener, unfinished_);
  if (update.Changed()) ++storeVersion_;  // charts not drawn from the new records are stale
  return update;
}

}  // namespace viewer
