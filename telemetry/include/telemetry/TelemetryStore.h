#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "telemetry/FitterMessage.h"
#include "telemetry/LogKind.h"
#include "telemetry/Records.h"

namespace telemetry {

// What a read of one log passed over or could not take whole, for the load report.
struct LogReport {
  int32_t skippedLines = 0;    // frames: lines after line 1 without the marker
  int32_t shortLines = 0;      // records with fewer columns than a record keeps
  int32_t beyondCapacity = 0;  // lines counted beyond the table's last slot
  int32_t badHexPairs = 0;     // frames: payload pairs of a tag or a decoded message not hex
  LogReport& operator+=(const LogReport& other);
  bool operator==(const LogReport&) const = default;
};

// What the readers keep beside the records: per log its count, the oldest records that left its
// full table while it was followed, and its report; the path, time label and frame number read
// last, and the message slots.
struct ReaderState {
  std::array<int32_t, kMaxLogTypes> counts{};
  std::array<int32_t, kMaxLogTypes> dropped{};
  std::array<LogReport, kMaxLogTypes> reports{};
  std::string CurrentLogPath;
  std::string CurrentTimeLabel;
  int16_t CurrentFrameNumber = 0;
  FitterMessages Fitter;

  int32_t& Count(LogKind kind) { return counts[IndexOf(kind)]; }
  int32_t Count(LogKind kind) const { return counts[IndexOf(kind)]; }
  int32_t& Dropped(LogKind kind) { return dropped[IndexOf(kind)]; }
  int32_t Dropped(LogKind kind) const { return dropped[IndexOf(kind)]; }
  LogReport& Report(LogKind kind) { return reports[IndexOf(kind)]; }
  const LogReport& Report(LogKind kind) const { return reports[IndexOf(kind)]; }
  // Once per Open Log File command, before the dialog: counts, drops and reports start over.
  void ResetCounts();
};

// A stored record of a sibling log (WOD, HRD): its time label and values; Values[0] is never
// written, so Values[k] is column k. Valid until the table is written again.
struct EntryRecord {
  std::string_view TimeLabel;
  std::span<const double> Values;
};

// The values of a sibling log's records, a row of valueCount + 1 doubles a slot, kept in chunks
// so that growing never moves what is stored and dropping the oldest rows moves nothing.
class EntryValues {
 public:
  explicit EntryValues(int stride = 1) : stride_(static_cast<size_t>(stride)) {}
  EntryValues(const EntryValues& other);
  EntryValues& operator=(const EntryValues& other);
  EntryValues(EntryValues&&) noexcept = default;
  EntryValues& operator=(EntryValues&&) noexcept = default;
  size_t Rows() const { return rows_; }
  double* Row(size_t row);
  const double* Row(size_t row) const;
  void Grow(size_t rows);  // to at least this many rows, new ones zero
  void DropFront(size_t rows);
  void Truncate(size_t rows);

 private:
  static constexpr size_t kRowsPerChunk = 1024;
  size_t stride_;
  size_t front_ = 0;  // rows dropped from the first chunk
  size_t rows_ = 0;
  std::deque<std::unique_ptr<double[]>> chunks_;
};

// The loaded telemetry: a table a log with slots 1..Capacity(), and the readers' state. Tables
// are never cleared; a read overwrites the slots it fills. Storage grows with the slots filled,
// not with the capacity: a slot never filled reads as an empty record.
class TelemetryStore {
 public:
  explicit TelemetryStore(int32_t capacity = kDefaultTableSlots);
  TelemetryStore(const TelemetryStore& other);
  TelemetryStore& operator=(const TelemetryStore& other);
  TelemetryStore(TelemetryStore&&) noexcept = default;
  TelemetryStore& operator=(TelemetryStore&&) noexcept = default;
  ~TelemetryStore();

  // The number of slots of each table, 1..kMaxTableSlots; slots above a smaller new capacity
  // are dropped. Meant to be set before loads (from conf.ini's RECORDS).
  void SetCapacity(int32_t capacity);
  int32_t Capacity() const { return capacity_; }

  ReaderState& State() { return state_; }
  const ReaderState& State() const { return state_; }
  // Counts may pass the capacity. Slot s holds record Dropped + s; StoredCount slots hold
  // records of the latest reads.
  int32_t Count(LogKind kind) const { return state_.Count(kind); }
  int32_t Dropped(LogKind kind) const { return state_.Dropped(kind); }
  int32_t StoredCount(LogKind kind) const { return StoredOf(Count(kind) - Dropped(kind)); }
  int32_t StoredOf(int32_t count) const { return count < Capacity() ? count : Capacity(); }

  // Slot numbers outside 1..Capacity() throw std::out_of_range; a slot never written reads as
  // an empty record.
  const RealtimeRecord& Realtime(int slot) const;
  EntryRecord Entry(LogKind log, int slot) const;
  EntryRecord Wod(int slot) const { return Entry(LogKind::Wod, slot); }
  EntryRecord Hrd(int slot) const { return Entry(LogKind::Hrd, slot); }
  // Any log's time label: column 2 and " UTC" for a frame, the text before the comma otherwise.
  std::string TimeLabel(LogKind log, int slot) const;

  // For the readers (through StoreWriter) and the window's document (record batches): writing
  // makes room for the slot.
  RealtimeRecord& WritableRealtime(int slot);
  std::string& WritableLabel(LogKind log, int slot);
  double* WritableValues(LogKind log, int slot);
  // Slot k + n becomes slot k; the last n slots read empty.
  void DropOldest(LogKind log, int32_t n);

 private:
  struct Table {
    std::deque<RealtimeRecord> frames;  // the chosen log
    std::deque<std::string> labels;     // a sibling's time labels and values
    EntryValues values;
  };
  Table& TableOf(LogKind log);
  const Table* Filled(LogKind log) const;
  void CheckSlot(int slot) const;
  size_t RoomFor(int slot) const;

  int32_t capacity_;
  ReaderState state_;
  std::array<std::unique_ptr<Table>, kMaxLogTypes> tables_;
};

}  // namespace telemetry
