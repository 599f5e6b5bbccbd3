#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TextBlocks.h"
#include "telemetry/LogKind.h"
#include "telemetry/TableWriter.h"
#include "telemetry/TelemetryStore.h"

namespace telemetry {

// Fills a sibling log's table (WOD, HRD) as lines arrive. Line k is record k: slot k takes its
// time label from line k and its values from the k-th remainder in the sorted list's order.
// Every remainder is kept with the sorted order as an index, so lines appended later are parsed
// once and slotted in: the slots from the first insertion on take their new values, moved from
// the slot before rather than parsed again. The result equals a read of the whole file.
// A table holds records 1..Capacity(), or while the log is followed the newest Capacity()
// records (the oldest leave, state.Dropped counts them).
class EntryTableWriter {
 public:
  EntryTableWriter(LogKind log, ReaderState& state, TableWriter& tables);

  // Starts over: no lines, a count of 0, an empty report, nothing dropped. The table keeps its
  // slots.
  void Clear();
  // Whether a full table keeps its newest records (following) or its first ones (a read).
  void KeepNewest(bool newest) { keepNewest_ = newest; }
  // Counts a line, stores its time label and keeps its remainder for Sort.
  void Add(std::string_view line);
  // Places the remainders added since the last Sort. Returns the first slot whose values
  // changed, or 0 when no stored slot did.
  int32_t Sort();
  int32_t Count() const { return state_.Count(log_); }
  LogKind Log() const { return log_; }

 private:
  std::string_view Remainder(uint32_t line) const;
  bool Less(uint32_t a, uint32_t b) const;
  // The slot that holds record (line or sorted place) n from 1, or 0 when none does.
  int32_t SlotOf(uint64_t n) const;
  void Parse(uint32_t line, uint64_t place);
  void Move(uint32_t line, uint64_t from, uint64_t to);

  LogKind log_;
  int valueCount_;
  ReaderState& state_;
  TableWriter& tables_;
  bool keepNewest_ = false;
  TextBlocks remainders_;        // every line's remainder, by line from 0
  std::vector<uint32_t> order_;  // line numbers in the sorted order, of the lines sorted
};

}  // namespace telemetry
