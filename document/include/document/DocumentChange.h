#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "telemetry/FitterMessage.h"
#include "telemetry/LogKind.h"
#include "telemetry/LogReaders.h"
#include "telemetry/LogSetFollower.h"
#include "telemetry/LogTypes.h"

namespace document {

// How a read of the whole set ended.
struct ReadEnd {
  telemetry::LoadOutcome outcome = telemetry::LoadOutcome::Completed;
  int realtimeFilesRead = 0;
  // Reload and Follow Logs keep the user's place (navigator, field, zoom); a new set starts
  // over at field 5.
  bool keepPlace = false;
  std::string report;  // what the read passed over, in one line
};

// What changed in the open log set, as the document tells every view: each applies it to what
// it shows and reads the store for the slots named, nothing more.
struct DocumentChange {
  // A read of the whole set ended (Open Log File, Reload, Follow Logs turned on, a set shown
  // from elsewhere): every view starts over from the store.
  std::optional<ReadEnd> end;
  // Part of a read that is still running: records stored so far (the navigator and the record
  // time label follow them; charts wait for the end).
  bool reading = false;
  // A running read waits for the user to see a message ("no ... telemetry found"): every view
  // shows the records read so far as at a read's end, so that the message stands over the new
  // set; the read goes on afterwards and ends as any other.
  bool waiting = false;
  // Per log (IndexOf(kind)): counts before and after, the slots whose records changed, the
  // oldest records that left a full table (every slot moved down), a log read again.
  std::array<telemetry::LogChange, telemetry::kMaxLogTypes> logs{};
  std::array<bool, telemetry::kFitterSlotCount> fitterSlots{};         // message slots written
  std::vector<std::pair<telemetry::LogKind, std::string>> countLines;  // "200 WOD records in ..."
  std::optional<std::string> status;                                   // the path being read
  // For the status line: files that shrank, were replaced or disappeared; notes on the set.
  std::vector<std::string> messages;
  // Tables whose count passed their capacity in this change.
  std::vector<telemetry::LogKind> filled;
  uint64_t bytesRead = 0;  // by a look at what was appended

  const telemetry::LogChange& Of(telemetry::LogKind kind) const {
    return logs[telemetry::IndexOf(kind)];
  }
  telemetry::LogChange& Of(telemetry::LogKind kind) { return logs[telemetry::IndexOf(kind)]; }
  // The first slot of a log whose record changed, 1 when every slot may have (read again, the
  // oldest left), 0 when none did.
  int FirstChangedSlot(telemetry::LogKind kind) const {
    const telemetry::LogChange& change = Of(kind);
    if (end || waiting || change.readAgain || change.dropped > 0) return 1;
    return change.firstSlot;
  }
  // How many of the oldest records left the full table of the chosen (real-time) log while the
  // records kept stayed as they were: a view moves what it shows down by as many rows and reads
  // from FirstSlotAfterShift on. 0 where it must start over, and for the sorted siblings.
  int Shift(telemetry::LogKind kind) const {
    const telemetry::LogChange& change = Of(kind);
    const bool frames = telemetry::TypeOf(kind).layout == telemetry::RecordLayout::Frame;
    if (end || waiting || change.readAgain || !frames) return 0;
    return change.dropped;
  }
  // The first slot to read once the rows are moved down by Shift: one past the stored slots when
  // no record arrived. Without a shift, FirstChangedSlot (0: none changed).
  int FirstSlotAfterShift(telemetry::LogKind kind, int storedCount) const {
    if (Shift(kind) == 0) return FirstChangedSlot(kind);
    return Of(kind).firstSlot > 0 ? Of(kind).firstSlot : storedCount + 1;
  }
  bool FitterSlotChanged(int frame) const {
    return telemetry::FitterMessages::HasSlot(frame) &&
           fitterSlots[frame - telemetry::kFirstFitterFrame];
  }
};

}  // namespace document
