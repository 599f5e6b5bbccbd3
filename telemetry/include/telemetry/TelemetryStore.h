#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "telemetry/FitterMessage.h"
#include "telemetry/LogKind.h"
#include "telemetry/Records.h"

namespace telemetry {

// What a load passed over or could not take whole, for the load report.
struct RealtimeReport {
  int32_t skippedLines = 0;    // lines after line 1 without the marker
  int32_t shortLines = 0;      // marker lines with fewer than 69 columns
  int32_t beyondCapacity = 0;  // marker lines counted beyond the table's last slot
  int32_t badHexPairs = 0;     // payload pairs of a tag or a decoded message that are not hex
};
struct OrbitReport {
  int32_t shortEntries = 0;    // entries with fewer columns than the table keeps
  int32_t beyondCapacity = 0;  // lines counted beyond the table's last slot
};

// The loaded telemetry: three tables with slots 1..Capacity(), their counts, and the readers'
// shared state. Tables are never cleared; a load overwrites the slots it fills. Storage grows
// with the slots filled, not with the capacity: a slot never filled reads as an empty record.
class TelemetryStore {
 public:
  explicit TelemetryStore(int32_t capacity = kDefaultTableSlots);

  // The number of slots of each table, 1..kMaxTableSlots; slots above a smaller new capacity
  // are dropped. Meant to be set before loads (from conf.ini's RECORDS).
  void SetCapacity(int32_t capacity);
  int32_t Capacity() const { return capacity_; }

  // Slot numbers outside 1..Capacity() throw std::out_of_range. Writing access makes room for
  // the slot; reading access to a slot never filled gives an empty record.
  RealtimeRecord& Realtime(int slot) { return Writable(realtime_, slot); }
  const RealtimeRecord& Realtime(int slot) const { return Readable(realtime_, slot); }
  WodRecord& Wod(int slot) { return Writable(wod_, slot); }
  const WodRecord& Wod(int slot) const { return Readable(wod_, slot); }
  HrdRecord& Hrd(int slot) { return Writable(hrd_, slot); }
  const HrdRecord& Hrd(int slot) const { return Readable(hrd_, slot); }

  template <typename Record>
  Record& Orbit(int slot) {
    static_assert(std::is_same_v<Record, WodRecord> || std::is_same_v<Record, HrdRecord>);
    if constexpr (std::is_same_v<Record, WodRecord>)
      return Wod(slot);
    else
      return Hrd(slot);
  }
  template <typename Record>
  const Record& Orbit(int slot) const {
    static_assert(std::is_same_v<Record, WodRecord> || std::is_same_v<Record, HrdRecord>);
    if constexpr (std::is_same_v<Record, WodRecord>)
      return Wod(slot);
    else
      return Hrd(slot);
  }

  // Counts may pass the capacity; StoredCount says how many slots hold records of the latest
  // loads.
  int32_t RealtimeCount = 0;
  int32_t WodCount = 0;
  int32_t HrdCount = 0;
  int32_t Count(LogKind kind) const {
    return kind == LogKind::Wod ? WodCount : kind == LogKind::Hrd ? HrdCount : RealtimeCount;
  }
  int32_t StoredCount(LogKind kind) const { return StoredOf(Count(kind)); }
  int32_t StoredOf(int32_t count) const { return count < Capacity() ? count : Capacity(); }

  std::string CurrentLogPath;
  std::string CurrentTimeLabel;
  int16_t CurrentFrameNumber = 0;
  FitterMessages Fitter;

  // Reset with the counts: the real-time report covers one Open Log File command, the WOD and
  // HRD reports the latest read of their log.
  RealtimeReport RealtimeLoadReport;
  OrbitReport WodLoadReport;
  OrbitReport HrdLoadReport;

  void ResetCounts() {
    RealtimeCount = WodCount = HrdCount = 0;
    RealtimeLoadReport = {};
    WodLoadReport = HrdLoadReport = {};
  }

 private:
  // The slots filled so far are reached at once; the rest checks the slot and grows the table.
  template <typename Record>
  Record& Writable(std::vector<Record>& table, int slot) {
    if (slot >= 1 && static_cast<size_t>(slot) < table.size()) return table[slot];
    return Grown(table, slot);
  }
  template <typename Record>
  const Record& Readable(const std::vector<Record>& table, int slot) const {
    if (slot >= 1 && static_cast<size_t>(slot) < table.size()) return table[slot];
    return Unfilled<Record>(slot);
  }
  template <typename Record>
  Record& Grown(std::vector<Record>& table, int slot);
  template <typename Record>
  const Record& Unfilled(int slot) const;

  int32_t capacity_;
  // index 0 exists only so that slot numbers index directly; the vectors hold the slots filled
  std::vector<RealtimeRecord> realtime_;
  std::vector<WodRecord> wod_;
  std::vector<HrdRecord> hrd_;
};

}  // namespace telemetry
