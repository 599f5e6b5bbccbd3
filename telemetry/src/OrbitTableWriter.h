#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/TelemetryStore.h"

namespace telemetry {

// Fills the WOD or HRD table as lines arrive. Slot k takes its time label from line k and its
// values from the k-th remainder in the sorted list's order. Every remainder is kept with the
// sorted order as an index, so lines appended later are parsed once and slotted in: the slots
// from the first insertion on take their new values, moved from the slot before rather than
// parsed again. The result equals a read of the whole file.
template <typename Record>
class OrbitTableWriter {
 public:
  OrbitTableWriter(TelemetryStore& store, int32_t& count, OrbitReport& report);

  // Starts over: no lines, a count of 0, an empty report. The table keeps its slots.
  void Clear();
  // Counts a line, stores its time label and keeps its remainder for Sort.
  void Add(std::string_view line);
  // Places the remainders added since the last Sort. Returns the first slot whose values
  // changed, or 0 when no stored slot did.
  int32_t Sort();
  int32_t Count() const { return count_; }

 private:
  std::string_view Remainder(uint32_t line) const;
  bool Less(uint32_t a, uint32_t b) const;
  void Parse(uint32_t line, int32_t slot);
  void Move(uint32_t line, int32_t from, int32_t to);

  TelemetryStore& store_;
  int32_t& count_;
  OrbitReport& report_;
  std::string bytes_;            // every remainder, one after another
  std::vector<uint64_t> ends_;   // ends_[line] is where the remainder of line (from 0) ends
  std::vector<uint32_t> order_;  // line numbers in the sorted order, of the lines sorted
};

extern template class OrbitTableWriter<WodRecord>;
extern template class OrbitTableWriter<HrdRecord>;

}  // namespace telemetry
