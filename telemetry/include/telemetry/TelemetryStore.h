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
  int32_t beyondCapacity = 0;  // marker lines counted beyond slot 50000
  int32_t badHexPairs = 0;     // payload pairs of a tag or a decoded message that are not hex
};
struct OrbitReport {
  int32_t shortEntries = 0;    // entries with fewer columns than the table keeps
  int32_t beyondCapacity = 0;  // lines counted beyond slot 50000
};

// The loaded telemetry: three tables allocated once with slots 1..50000, their counts, and the
// readers' shared state. Tables are never cleared; a load overwrites the slots it fills.
class TelemetryStore {
 public:
  TelemetryStore();

  RealtimeRecord& Realtime(int slot) { return realtime_.at(slot); }
  const RealtimeRecord& Realtime(int slot) const { return realtime_.at(slot); }
  WodRecord& Wod(int slot) { return wod_.at(slot); }
  const WodRecord& Wod(int slot) const { return wod_.at(slot); }
  HrdRecord& Hrd(int slot) { return hrd_.at(slot); }
  const HrdRecord& Hrd(int slot) const { return hrd_.at(slot); }

  template <typename Record>
  Record& Orbit(int slot) {
    static_assert(std::is_same_v<Record, WodRecord> || std::is_same_v<Record, HrdRecord>);
    if constexpr (std::is_same_v<Record, WodRecord>)
      return wod_.at(slot);
    else
      return hrd_.at(slot);
  }
  template <typename Record>
  const Record& Orbit(int slot) const {
    return const_cast<TelemetryStore*>(this)->Orbit<Record>(slot);
  }

  // Counts may pass the capacity; StoredCount says how many slots hold records of the latest
  // loads.
  int32_t RealtimeCount = 0;
  int32_t WodCount = 0;
  int32_t HrdCount = 0;
  int32_t Capacity() const { return kTableSlots; }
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
  // index 0 exists only so that slot numbers index directly
  std::vector<RealtimeRecord> realtime_;
  std::vector<WodRecord> wod_;
  std::vector<HrdRecord> hrd_;
};

}  // namespace telemetry
