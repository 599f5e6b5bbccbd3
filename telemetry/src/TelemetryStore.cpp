#include "telemetry/TelemetryStore.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace telemetry {
namespace {

// Storage grows by half again, at least by this many slots, never past the capacity.
constexpr size_t kGrowthSlots = 4096;

template <typename Record>
const Record& EmptyRecord() {
  static const Record empty;
  return empty;
}

void CheckSlot(int slot, int32_t capacity) {
  if (slot < 1 || slot > capacity) {
    throw std::out_of_range("slot " + std::to_string(slot) + " outside 1.." +
                            std::to_string(capacity));
  }
}

}  // namespace

TelemetryStore::TelemetryStore(int32_t capacity) : capacity_(kDefaultTableSlots) {
  SetCapacity(capacity);
}

void TelemetryStore::SetCapacity(int32_t capacity) {
  capacity_ = std::clamp(capacity, 1, kMaxTableSlots);
  const auto limit = [this](auto& table) {
    if (table.size() > static_cast<size_t>(capacity_) + 1) table.resize(capacity_ + 1);
  };
  limit(realtime_);
  limit(wod_);
  limit(hrd_);
}

template <typename Record>
Record& TelemetryStore::Grown(std::vector<Record>& table, int slot) {
  CheckSlot(slot, capacity_);
  const auto needed = static_cast<size_t>(slot) + 1;
  if (table.size() < needed) {
    if (table.capacity() < needed) {
      const size_t grown = std::max(table.size() + table.size() / 2, table.size() + kGrowthSlots);
      table.reserve(std::min(std::max(grown, needed), static_cast<size_t>(capacity_) + 1));
    }
    table.resize(needed);
  }
  return table[slot];
}

template <typename Record>
const Record& TelemetryStore::Unfilled(int slot) const {
  CheckSlot(slot, capacity_);
  return EmptyRecord<Record>();
}

template RealtimeRecord& TelemetryStore::Grown(std::vector<RealtimeRecord>&, int);
template WodRecord& TelemetryStore::Grown(std::vector<WodRecord>&, int);
template HrdRecord& TelemetryStore::Grown(std::vector<HrdRecord>&, int);
template const RealtimeRecord& TelemetryStore::Unfilled<RealtimeRecord>(int) const;
template const WodRecord& TelemetryStore::Unfilled<WodRecord>(int) const;
template const HrdRecord& TelemetryStore::Unfilled<HrdRecord>(int) const;

}  // namespace telemetry
