#pragma once

#include <cstdint>
#include <string_view>

#include "telemetry/LogKind.h"
#include "telemetry/Records.h"

namespace telemetry {

class TelemetryStore;

// Where the readers put the records they read: straight into a store (StoreWriter), or into
// batches that the window's thread applies to its store (RecordBatch.h). Slots count from 1 and
// never pass Capacity().
class TableWriter {
 public:
  virtual ~TableWriter() = default;
  virtual int32_t Capacity() const = 0;
  // The chosen log's record at slot, for the reader to fill whole.
  virtual RealtimeRecord& Frame(int32_t slot) = 0;
  // A sibling's time label at slot.
  virtual void Label(LogKind log, int32_t slot, std::string_view label) = 0;
  // A sibling's values at slot for the reader to fill: valueCount + 1 doubles, [0] unused.
  // Valid until the next call.
  virtual double* Values(LogKind log, int32_t slot) = 0;
  // The values of slot from go to slot to (from < to); from keeps its own.
  virtual void MoveValues(LogKind log, int32_t from, int32_t to) = 0;
  // Slot k + n becomes slot k: the oldest records leave a full table.
  virtual void DropOldest(LogKind log, int32_t n) = 0;
};

// Writes into a store at once: reads without a window, and tests.
class StoreWriter : public TableWriter {
 public:
  explicit StoreWriter(TelemetryStore& store) : store_(store) {}
  int32_t Capacity() const override;
  RealtimeRecord& Frame(int32_t slot) override;
  void Label(LogKind log, int32_t slot, std::string_view label) override;
  double* Values(LogKind log, int32_t slot) override;
  void MoveValues(LogKind log, int32_t from, int32_t to) override;
  void DropOldest(LogKind log, int32_t n) override;

 private:
  TelemetryStore& store_;
};

}  // namespace telemetry
