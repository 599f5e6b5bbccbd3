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
#include "telemetry/TableWriter.h"
#include "telemetry/TelemetryStore.h"

namespace telemetry {

struct FollowedRealtimeLog;
struct ReadTarget;
class FollowedEntryLog;

// How one log's table changed in an update.
struct LogChange {
  int32_t countBefore = 0;
  int32_t count = 0;
  // The stored slots whose records changed, firstSlot..lastSlot; firstSlot is 0 when none did.
  // Real-time slots only ever gain records unless readAgain; WOD and HRD slots from the first
  // insertion in the sorted order on take other values, as a read of the whole log would give.
  int32_t firstSlot = 0;
  int32_t lastSlot = 0;
  // The oldest records that left the full table in this update: every slot held before moved
  // down by this many.
  int32_t dropped = 0;
  bool readAgain = false;  // a log shrank or was replaced and was read from its start

  bool Changed() const {
    return count != countBefore || firstSlot != 0 || dropped != 0 || readAgain;
  }
};

// What one Poll took in: enough for a window to extend its charts with the new records only.
struct FollowUpdate {
  std::array<LogChange, kMaxLogTypes> logs{};        // by IndexOf(kind)
  std::array<bool, kFitterSlotCount> fitterSlots{};  // message slots written, FM1..FM7
  std::vector<std::string> messages;  // for the user: logs that shrank, were replaced or vanished
  uint64_t bytesRead = 0;

  const LogChange& Of(LogKind kind) const { return logs[IndexOf(kind)]; }
  LogChange& Of(LogKind kind) { return logs[IndexOf(kind)]; }
  bool FitterSlotChanged(int frame) const {
    return FitterMessages::HasSlot(frame) && fitterSlots[frame - kFirstFitterFrame];
  }
  bool Changed() const;
};

// Reads a log set as Open Log File does and then follows it: a cursor per file remembers where
// reading stopped, and Poll takes only the bytes appended since. Its state equals a read of the
// whole set at every Poll: the real-time logs lie one after another in the table (if one but the
// last grows, the logs after it are read again), and each sibling's table holds the last entry's
// sibling. A set read to be followed (last lines held back) keeps the newest records of a full
// table; a set read once keeps the first ones.
class LogSetFollower {
 public:
  // Reads into the readers' state and the tables given.
  LogSetFollower(ReaderState& state, TableWriter& tables);
  // Reads into a store directly.
  explicit LogSetFollower(TelemetryStore& store);
  ~LogSetFollower();
  LogSetFollower(const LogSetFollower&) = delete;
  LogSetFollower& operator=(const LogSetFollower&) = delete;

  // Reads every entry of the file list in order, the real-time log and then its siblings,
  // telling the listener as ReadLogSet does. Counts are not reset here: the command resets them
  // once, before it asks for files. Following, a last line without its ending is held back until
  // the ending arrives. A sibling whose path is the chosen log's own (no "rt" in it) is not read.
  LoadOutcome Open(std::vector<std::string> fileList, LoadListener& listener,
                   UnfinishedLine unfinished = UnfinishedLine::HoldBack);
  // Resets the counts and reads the followed set again from the start.
  LoadOutcome Reload(LoadListener& listener);
  // Takes what was appended to the set's files since the last Open or Poll, reading nothing
  // while nothing changed. The listener hears of each new record as during a load (counted,
  // stored, fitter slots, the sibling count lines when they change), but no busy state, status
  // text, end of file or message box. UnfinishedLine::Take also takes a last line without its
  // ending, as a one-pass read does; meant for a last look before closing.
  FollowUpdate Poll(LoadListener& listener, UnfinishedLine unfinished = UnfinishedLine::HoldBack);

  const std::vector<std::string>& FileList() const { return fileList_; }
  // The files whose changes Poll takes in: every real-time log and the last one's siblings.
  std::vector<std::string> FollowedPaths() const;

 private:
  ReadTarget Target() const;
  LoadOutcome PollRealtime(LoadListener& listener, FollowUpdate& update);
  // Every real-time log from its start: a log before the newest records changed.
  LoadOutcome ReadRealtimeAgain(LoadListener& listener, FollowUpdate& update);
  void SumReports();
  void PollEntries(FollowedEntryLog& log, LogChange& change, LoadListener& listener,
                   FollowUpdate& update);

  std::unique_ptr<TableWriter> ownWriter_;  // when reading into a store directly
  ReaderState& state_;
  TableWriter& tables_;
  std::vector<std::string> fileList_;
  std::vector<FollowedRealtimeLog> realtime_;
  std::vector<std::unique_ptr<FollowedEntryLog>> siblings_;  // the last entry's
  LogReport reportBase_;       // the real-time report as the set's reading found it
  size_t unfinishedFrom_ = 0;  // the first real-time log an interrupted read left unfinished
  UnfinishedLine unfinished_ = UnfinishedLine::HoldBack;
  bool keepNewest_ = false;  // the set is followed: a full table keeps its newest records
};

}  // namespace telemetry
