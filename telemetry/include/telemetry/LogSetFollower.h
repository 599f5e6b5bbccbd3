#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "telemetry/FitterMessage.h"
#include "telemetry/LineReader.h"
#include "telemetry/LoadListener.h"
#include "telemetry/LogReaders.h"
#include "telemetry/TelemetryStore.h"

namespace telemetry {

struct FollowedRealtimeLog;
class FollowedOrbitLog;

// How one log's table changed in an update.
struct LogChange {
  int32_t countBefore = 0;
  int32_t count = 0;
  // The stored slots whose records changed, firstSlot..lastSlot; firstSlot is 0 when none did.
  // Real-time slots only ever gain records unless readAgain; WOD and HRD slots from the first
  // insertion in the sorted order on take other values, as a read of the whole log would give.
  int32_t firstSlot = 0;
  int32_t lastSlot = 0;
  bool readAgain = false;  // a log shrank or was replaced and was read from its start

  bool Changed() const { return count != countBefore || firstSlot != 0 || readAgain; }
};

// What one Poll took in: enough for a window to extend its charts with the new records only.
struct FollowUpdate {
  LogChange realtime;
  LogChange wod;
  LogChange hrd;
  std::array<bool, kFitterSlotCount> fitterSlots{};  // message slots written, FM1..FM7
  std::vector<std::string> messages;  // for the user: logs that shrank, were replaced or vanished
  uint64_t bytesRead = 0;

  const LogChange& Of(LogKind kind) const;
  bool FitterSlotChanged(int frame) const {
    return FitterMessages::HasSlot(frame) && fitterSlots[frame - kFirstFitterFrame];
  }
  bool Changed() const;
};

// Reads a log set as Open Log File does and then follows it: a cursor per file remembers where
// reading stopped, and Poll takes only the bytes appended since. Its state equals a read of the
// whole set at every Poll: the real-time logs lie one after another in the table (if one but the
// last grows, the logs after it are read again), and the WOD and HRD tables hold the last
// entry's siblings. While it follows, the store's counts and tables are the follower's to write.
class LogSetFollower {
 public:
  explicit LogSetFollower(TelemetryStore& store);
  ~LogSetFollower();
  LogSetFollower(const LogSetFollower&) = delete;
  LogSetFollower& operator=(const LogSetFollower&) = delete;

  // Reads every entry of the file list in order, the real-time log and then its WOD and HRD
  // siblings, telling the listener as ReadLogSet does. Counts are not reset here: the command
  // resets them once, before it asks for files. Following, a last line without its ending is
  // held back until the ending arrives.
  LoadOutcome Open(std::vector<std::string> fileList, LoadListener& listener,
                   UnfinishedLine unfinished = UnfinishedLine::HoldBack);
  // Resets the counts and reads the followed set again from the start.
  LoadOutcome Reload(LoadListener& listener);
  // Takes what was appended to the set's files since the last Open or Poll, reading nothing
  // while nothing changed. The listener hears of each new record as during a load (counted,
  // stored, fitter slots, the WOD and HRD count lines when they change), but no busy state,
  // status text, end of file or message box. UnfinishedLine::Take also takes a last line
  // without its ending, as a one-pass read does; meant for a last look before closing.
  FollowUpdate Poll(LoadListener& listener, UnfinishedLine unfinished = UnfinishedLine::HoldBack);

  const std::vector<std::string>& FileList() const { return fileList_; }
  // The files whose changes Poll takes in: every real-time log and the last one's siblings.
  std::vector<std::string> FollowedPaths() const;

 private:
  LoadOutcome PollRealtime(LoadListener& listener, FollowUpdate& update);
  void SumReports();
  void PollOrbit(FollowedOrbitLog& log, LogChange& change, LoadListener& listener,
                 FollowUpdate& update);

  TelemetryStore& store_;
  std::vector<std::string> fileList_;
  std::vector<FollowedRealtimeLog> realtime_;
  std::unique_ptr<FollowedOrbitLog> wod_;
  std::unique_ptr<FollowedOrbitLog> hrd_;
  RealtimeReport reportBase_;  // the real-time report as the set's reading found it
  size_t unfinishedFrom_ = 0;  // the first real-time log an interrupted read left unfinished
  UnfinishedLine unfinished_ = UnfinishedLine::HoldBack;
};

}  // namespace telemetry
