#include "viewer/LogSetOpener.h"

#include <QAction>
#include <QCoreApplication>

#include "telemetry/LogSet.h"
#include "telemetry/TextOrder.h"

namespace viewer {

LogSetOpener::LogSetOpener(QWidget* window, QAction* openAction, telemetry::TelemetryStore& store,
                           ViewerState& state, Prompts& prompts, WindowLoadListener& listener)
    : window_(window),
      openAction_(openAction),
      store_(store),
      state_(state),
      prompts_(prompts),
      listener_(listener) {}

void LogSetOpener::OpenLogSet() {
  if (loading_) return;
  store_.ResetCounts();
  const FileChoice choice = prompts_.ChooseLogFiles(window_);
  switch (choice.outcome) {
    case FileChoice::Outcome::Chosen:
      state_.FileList = choice.paths;
      telemetry::SortAsFileList(state_.FileList);
      break;
    case FileChoice::Outcome::Cancelled:
      break;  // the set chosen last time is read again
    case FileChoice::Outcome::TooMany:
      prompts_.ShowMessage(window_, QString::fromUtf8(kTooManyFiles),
                           QCoreApplication::applicationName(), MessageIcon::None);
      return;
    case FileChoice::Outcome::Failed:
      return;
  }
  ReadFileList();
}

void LogSetOpener::OpenChosenFiles(const std::vector<std::string>& paths) {
  if (loading_) return;
  store_.ResetCounts();
  state_.FileList = paths;
  telemetry::SortAsFileList(state_.FileList);
  ReadFileList();
}

void LogSetOpener::ReadFileList() {
  loading_ = true;
  openAction_->setEnabled(false);
  telemetry::ReadLogSet(state_.FileList, store_, listener_);
  openAction_->setEnabled(true);
  loading_ = false;
}

}  // namespace viewer
