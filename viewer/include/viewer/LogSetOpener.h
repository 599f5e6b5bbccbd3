#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "telemetry/TelemetryStore.h"
#include "viewer/Prompts.h"
#include "viewer/ViewerState.h"
#include "viewer/WindowLoadListener.h"

class QAction;
class QWidget;

namespace viewer {

// "Open Log File": resets the counts, asks for real-time logs, and reads each with its WOD and
// HRD siblings. A cancelled dialog reads the last chosen set again. One load at a time: the
// menu entry is disabled while a set is read.
class LogSetOpener {
 public:
  LogSetOpener(QWidget* window, QAction* openAction, telemetry::TelemetryStore& store,
               ViewerState& state, Prompts& prompts, WindowLoadListener& listener);

  // The menu command, with the open-file dialog.
  void OpenLogSet();
  // The same command with files already chosen (command line, tests).
  void OpenChosenFiles(const std::vector<std::string>& paths);
  bool Loading() const { return loading_; }

 private:
  void ReadFileList();

  QWidget* window_;
  QAction* openAction_;
  telemetry::TelemetryStore& store_;
  ViewerState& state_;
  Prompts& prompts_;
  WindowLoadListener& listener_;
  bool loading_ = false;
};

}  // namespace viewer
