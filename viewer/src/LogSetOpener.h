#pragma once

#include <optional>
#include <string>
#include <vector>

#include "WindowLoadListener.h"
#include "telemetry/LogReaders.h"
#include "telemetry/LogSetFollower.h"
#include "telemetry/TelemetryStore.h"
#include "viewer/ViewerState.h"

class QAction;

namespace viewer {

class Prompts;

// What one read of the file list did.
struct LoadResult {
  telemetry::LoadOutcome outcome = telemetry::LoadOutcome::Completed;
  int realtimeFilesRead = 0;
  std::string report;                 // what the load passed over, in one line
  std::vector<std::string> messages;  // the "no ... telemetry found" messages shown
};

// "Open Log File": resets the counts, asks for real-time logs, and reads each with its WOD and
// HRD siblings. A cancelled dialog reads the last chosen set again. One load at a time: Open is
// disabled while a set is read, and a second load is refused. While the set is followed, what
// the receiving program appends is taken in as it comes.
class LogSetOpener {
 public:
  LogSetOpener(telemetry::TelemetryStore& store, ViewerState& state, Prompts& prompts,
               LoadDisplay display, QAction* openAction, int frameMilliseconds);

  // The menu command, with the open-file dialog. Nothing when no set was read (a load runs,
  // the choice was refused or the dialog failed).
  std::optional<LoadResult> OpenLogSet();
  // The same command with files already chosen (command line, dropped files).
  std::optional<LoadResult> OpenChosenFiles(const std::vector<std::string>& paths);
  // Reads the last chosen set again from scratch.
  std::optional<LoadResult> ReadAgain(MessageRoute route);

  // Following, reads hold back a last line the receiving program has not finished writing.
  void SetFollowing(bool following);
  // What was appended to the set's files since the last read: nothing while a load runs.
  std::optional<telemetry::FollowUpdate> TakeAppended();
  // The files whose changes TakeAppended takes in.
  std::vector<std::string> FollowedPaths() const { return follower_.FollowedPaths(); }

  bool Loading() const { return loading_; }
  // Changes whenever a read of the set starts or ends: the tables' contents may have changed.
  int StoreVersion() const { return storeVersion_; }
  // Ends the running load at its next record (the program is closing).
  void RequestStop() { stopRequested_ = true; }

 private:
  LoadResult ReadFileList(MessageRoute route);

  telemetry::TelemetryStore& store_;
  ViewerState& state_;
  Prompts& prompts_;
  LoadDisplay display_;
  QAction* openAction_;
  int frameMilliseconds_;
  telemetry::LogSetFollower follower_;
  telemetry::UnfinishedLine unfinished_ = telemetry::UnfinishedLine::Take;
  bool loading_ = false;
  bool followable_ = false;  // the tables hold what the follower read, nothing else
  bool stopRequested_ = false;
  int storeVersion_ = 0;
};

}  // namespace viewer
