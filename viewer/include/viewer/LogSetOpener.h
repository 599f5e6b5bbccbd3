#pragma once

#include <QObject>
#include <QTimer>
#include <string>
#include <vector>

#include "telemetry/TelemetryStore.h"
#include "viewer/FieldSelection.h"
#include "viewer/Prompts.h"
#include "viewer/ViewerState.h"
#include "viewer/WindowControls.h"
#include "viewer/WindowLoadListener.h"

class QAction;
class QWidget;

namespace viewer {

// "Open Log File": resets the counts, asks for real-time logs, and reads each with its WOD and
// HRD siblings. A cancelled dialog reads the last chosen set again; so do Reload and Follow
// Logs. One load at a time: Open is disabled while a set is read.
class LogSetOpener : public QObject {
 public:
  LogSetOpener(QWidget* window, WindowControls& controls, QAction* openAction,
               telemetry::TelemetryStore& store, ViewerState& state, Prompts& prompts,
               WindowLoadListener& listener, FieldSelection& selection);

  // The menu command, with the open-file dialog.
  void OpenLogSet();
  // The same command with files already chosen (command line, dropped files, tests).
  void OpenChosenFiles(const std::vector<std::string>& paths);
  // Reads the last chosen set again, keeping the navigator where it was if the set still has
  // that record.
  void Reload();
  // Re-reads the set, at most once a second, when one of its files grows.
  void SetFollowing(bool following);
  // Looks at the set's files once, as Follow Logs does every second.
  void CheckFollowedFiles();
  bool Loading() const { return loading_; }

 private:
  struct WatchedFile {
    std::string path;
    bool exists;
    qint64 size;
  };
  void ReadFileList();
  void RememberFileSizes();

  QWidget* window_;
  WindowControls& controls_;
  QAction* openAction_;
  telemetry::TelemetryStore& store_;
  ViewerState& state_;
  Prompts& prompts_;
  WindowLoadListener& listener_;
  FieldSelection& selection_;
  bool loading_ = false;
  QTimer followTimer_;
  std::vector<WatchedFile> watched_;
};

}  // namespace viewer
