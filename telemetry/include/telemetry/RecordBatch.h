#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "telemetry/FitterMessage.h"
#include "telemetry/LogKind.h"
#include "telemetry/TableWriter.h"
#include "telemetry/TelemetryStore.h"

namespace telemetry {

// What applying a batch did to one log's table.
struct BatchEffect {
  int32_t firstSlot = 0;  // slots written, firstSlot..lastSlot; 0 when none was
  int32_t lastSlot = 0;
  int32_t dropped = 0;  // the oldest records that left the full table
};

// Records and reader state that a read running on another thread hands over in one piece, to be
// applied by the thread that owns the store. Applying every batch of a read, in order, leaves the
// store as reading straight into it would.
class RecordBatch {
 public:
  bool Empty() const { return steps_.empty() && !hasState_; }
  size_t Steps() const { return steps_.size(); }
  // Writes the records in order, then the readers' state as it was when the batch was taken.
  // Returns per log what changed in the tables.
  std::array<BatchEffect, kMaxLogTypes> ApplyTo(TelemetryStore& store);

 private:
  friend class BatchWriter;
  enum class Op : uint8_t { Frame, Label, Values, Move, Drop };
  struct Step {
    Op op;
    LogKind log;
    int32_t slot;   // Move: the slot written; Drop: how many
    int32_t other;  // Move: the slot read
    uint32_t item;  // Frame, Label, Values: where its record, text or values start
  };
  std::vector<Step> steps_;
  std::vector<RealtimeRecord> frames_;
  std::vector<std::string> labels_;
  std::vector<double> values_;
  // The readers' state when taken: counts, drops, reports and the current texts, the message
  // slots written since the last batch and the diagnostic lines added.
  bool hasState_ = false;
  ReaderState state_;
  std::array<bool, kFitterSlotCount> slotsWritten_{};
  std::vector<std::string> diagnostics_;
};

// A TableWriter that gathers what a reader writes into batches; the reader's state (counts,
// reports, message slots) is read from the state it is given when a batch is taken.
class BatchWriter : public TableWriter {
 public:
  BatchWriter(const ReaderState& state, int32_t capacity) : state_(state), capacity_(capacity) {}
  void SetCapacity(int32_t capacity) { capacity_ = capacity; }
  // Called before a write once the batch holds this many steps, so that no batch grows without
  // end while a reader writes without telling its listener (a sibling log is sorted).
  void WhenFull(size_t steps, std::function<void()> full) {
    fullSteps_ = steps;
    full_ = std::move(full);
  }

  int32_t Capacity() const override { return capacity_; }
  RealtimeRecord& Frame(int32_t slot) override;
  void Label(LogKind log, int32_t slot, std::string_view label) override;
  double* Values(LogKind log, int32_t slot) override;
  void MoveValues(LogKind log, int32_t from, int32_t to) override;
  void DropOldest(LogKind log, int32_t n) override;

  // What the reader told its listener that the batch must carry along.
  void FitterSlotWritten(int frame);
  void DiagnosticAdded(const std::string& line);

  size_t Pending() const { return batch_.steps_.size(); }
  // Everything written since the last Take, with the state as it is now.
  RecordBatch Take();

 private:
  void Room();

  const ReaderState& state_;
  int32_t capacity_;
  RecordBatch batch_;
  size_t fullSteps_ = 0;
  std::function<void()> full_;
};

}  // namespace telemetry
