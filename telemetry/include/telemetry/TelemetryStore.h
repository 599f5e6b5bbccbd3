#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "telemetry/FitterMessage.h"
#include "telemetry/Records.h"

namespace telemetry {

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
    if constexpr (std::is_same_v<Record, WodRecord>)
      return wod_.at(slot);
    else
      return hrd_.at(slot);
  }
  template <typename Record>
  const Record& Orbit(int slot) const {
    if constexpr (std::is_same_v<Record, WodRecord>)
      return wod_.at(slot);
    else
      return hrd_.at(slot);
  }

  // Counts may pass the capacity; Stored* says how many slots hold records of the latest loads.
  int32_t RealtimeCount = 0;
  int32_t WodCount = 0;
  int32_t HrdCount = 0;
  static int32_t Stored(int32_t count) { return count < kTableSlots ? count : kTableSlots; }

  std::string CurrentLogPath;
  std::string CurrentTimeLabel;
  int16_t CurrentFrameNumber = 0;
  FitterMessages Fitter;

  void ResetCounts() { RealtimeCount = WodCount = HrdCount = 0; }

 private:
  // index 0 exists only so that slot numbers index directly
  std::vector<RealtimeRecord> realtime_;
  std::vector<WodRecord> wod_;
  std::vector<HrdRecord> hrd_;
};

}  // namespace telemetry
