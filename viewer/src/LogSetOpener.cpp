#include "LogSetOpener.h"

#include <QAction>
#include <QCoreApplication>

#include "telemetry/LoadReport.h"
#include "telemetry/LogSet.h"
#include "telemetry/TextOrder.h"
#include "viewer/Prompts.h"

namespace viewer {

LogSetOpener::LogSetOpener(telemetry::TelemetryStore& store, ViewerState& state, Prompts& prompts,
                           LoadDisplay display, QAction* openAction, int frameMilliseconds)
    : store_(store),
      state_(state),
      prompts_(prompts),
      display_(display),
      openAction_(openAction),
      frameMilliseconds_(frameMilliseconds) {}

std::optional<LoadResult> LogSetOpener::OpenLogSet() {
  if (loading_) return std::nullopt;
  store_.ResetCounts();
  const FileChoice choice = prompts_.ChooseLogFiles(display_.window);
  switch (choice.outcome) {
    case FileChoice::Outcome::Chosen:
      state_.FileList = choice.paths;
      telemetry::SortAsFileList(state_.FileList);
      break;
    case FileChoice::Outcome::Cancelled:
      break;  // the set chosen last time is read again
    case FileChoice::Outcome::TooMany:
      prompts_.ShowMessage(display_.window, QString::fromUtf8(kTooManyFiles),
                           QCoreApplication::applicationName(), MessageIcon::None);
      return std::nullopt;
    case FileChoice::Outcome::Failed:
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
  result.outcome = telemetry::ReadLogSet(state_.FileList, store_, listener);
  result.realtimeFilesRead = listener.RealtimeFilesRead();
  result.report = telemetry::SummariseLoadReport(store_);
  result.messages = listener.Messages();
  openAction_->setEnabled(true);
  loading_ = false;
  ++storeVersion_;
  return result;
}

}  // namespace viewer
