#include "viewer/LogSetOpener.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>

#include "telemetry/LoadReport.h"
#include "telemetry/LogSet.h"
#include "telemetry/TextOrder.h"
#include "viewer/TextConversion.h"

namespace viewer {

LogSetOpener::LogSetOpener(QWidget* window, WindowControls& controls, QAction* openAction,
                           telemetry::TelemetryStore& store, ViewerState& state, Prompts& prompts,
                           WindowLoadListener& listener, FieldSelection& selection)
    : window_(window),
      controls_(controls),
      openAction_(openAction),
      store_(store),
      state_(state),
      prompts_(prompts),
      listener_(listener),
      selection_(selection) {
  followTimer_.setInterval(1000);
  connect(&followTimer_, &QTimer::timeout, this, [this] { CheckFollowedFiles(); });
}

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

void LogSetOpener::Reload() {
  if (loading_) return;
  const int position = controls_.navigator->value();
  store_.ResetCounts();
  ReadFileList();
  if (position <= controls_.navigator->maximum()) {
    controls_.navigator->setValue(position);
    selection_.HScroll1_Change();
  }
}

void LogSetOpener::ReadFileList() {
  loading_ = true;
  openAction_->setEnabled(false);
  telemetry::ReadLogSet(state_.FileList, store_, listener_);
  controls_.statusLine->setToolTip(FromUtf8(telemetry::SummariseLoadReport(store_)));
  openAction_->setEnabled(true);
  loading_ = false;
  RememberFileSizes();
}

void LogSetOpener::RememberFileSizes() {
  watched_.clear();
  for (const std::string& entry : state_.FileList) {
    for (const std::string& path :
         {entry, telemetry::WodPathFor(entry), telemetry::HrdPathFor(entry)}) {
      const QFileInfo info(FromUtf8(path));
      watched_.push_back({path, info.exists(), info.exists() ? info.size() : 0});
    }
  }
}

void LogSetOpener::SetFollowing(bool following) {
  if (following) {
    RememberFileSizes();
    followTimer_.start();
  } else {
    followTimer_.stop();
  }
}

void LogSetOpener::CheckFollowedFiles() {
  // Not in the middle of a load, nor behind a dialog or message box the user is answering.
  if (loading_ || state_.FileList.empty() || QApplication::activeModalWidget() != nullptr) return;
  bool grown = false;
  QStringList lost;
  for (WatchedFile& file : watched_) {
    const QFileInfo info(FromUtf8(file.path));
    const bool exists = info.exists();
    const qint64 size = exists ? info.size() : 0;
    if (exists && (!file.exists || size > file.size)) grown = true;
    if (file.exists && !exists) lost << FromUtf8(file.path) + " disappeared";
    if (exists && file.exists && size < file.size) lost << FromUtf8(file.path) + " shrank";
    file.exists = exists;
    file.size = size;
  }
  if (!lost.isEmpty()) {
    // Told quietly: the user may be busy with another program.
    controls_.statusLine->setText(lost.join("; "));
    return;
  }
  if (!grown) return;
  const int field = state_.SelectedField;
  listener_.SetMessagesToStatusLine(true);
  Reload();
  listener_.SetMessagesToStatusLine(false);
  selection_.SelectField(field);
  selection_.SetSelectorOn(field);
}

}  // namespace viewer
