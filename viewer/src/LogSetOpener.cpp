/*
 * Opens a set of logs into the document, either from the dialog or from a list already chosen.
 * OpenLogSet does nothing during a read; otherwise it clears the counts and asks the prompts for
 * files, starting in the folder of the last file opened. A chosen list goes through
 * OpenChosenFiles, which puts it in order before Open.
 */
#include "LogSetOpener.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "document/LogDocument.h"
#include "telemetry/TextOrder.h"
#include "viewer/Prompts.h"

namespace viewer {

LogSetOpener::LogSetOpener(document::LogDocument& document, Prompts& prompts, QWidget* window)
    : document_(document), prompts_(prompts), window_(window) {}

void LogSetOpener::OpenLogSet() {
  // This is checked first, so a running read keeps its counts.
  if (document_.Reading()) return;
  document_.ResetCounts();
  // The dialog starts where the last log opened lies.
  const std::vector<std::string>& list = document_.FileList();
  const QString lastFolder =
      list.empty() ? QString() : QFileInfo(QString::fromStdString(list.back())).absolutePath();
  const FileChoice choice = prompts_.ChooseLogFiles(window_, lastFolder);
  switch (choice.outcome) {
    case FileChoice::Outcome::Chosen:
      OpenChosenFiles(choice.paths);
      return;
    case FileChoice::Outcome::Cancelled:
      // The set chosen last time is read again, from scratch; before any, nothing is.
      if (!document_.FileList().empty()) document_.Open(document_.FileList());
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
  // paths is this call's own copy, so sorting it leaves the caller's list as it was.
  telemetry::SortAsFileList(paths);
  document_.Open(std::move(paths));
}

}  // namespace viewer
