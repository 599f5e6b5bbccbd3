#include "LogSetOpener.h"

#include <QCoreApplication>

#include "telemetry/TextOrder.h"
#include "viewer/LogDocument.h"
#include "viewer/Prompts.h"

namespace viewer {

LogSetOpener::LogSetOpener(LogDocument& document, Prompts& prompts, QWidget* window)
    : document_(document), prompts_(prompts), window_(window) {}

void LogSetOpener::OpenLogSet() {
  if (document_.Reading()) return;
  document_.ResetCounts();
  const FileChoice choice = prompts_.ChooseLogFiles(window_);
  switch (choice.outcome) {
    case FileChoice::Outcome::Chosen:
      OpenChosenFiles(choice.paths);
      return;
    case FileChoice::Outcome::Cancelled:
      // The set chosen last time is read again, from scratch.
      document_.Open(document_.FileList());
      return;
    case FileChoice::Outcome::TooMany:
      prompts_.ShowMessage(window_, QString::fromUtf8(kTooManyFiles),
                           QCoreApplication::applicationName(), MessageIcon::None);
      return;
    case FileChoice::Outcome::Failed:
      return;
  }
}

void LogSetOpener::OpenChosenFiles(std::vector<std::string> paths) {
  telemetry::SortAsFileList(paths);
  document_.Open(std::move(paths));
}

}  // namespace viewer
