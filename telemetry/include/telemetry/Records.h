#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace telemetry {

inline constexpr int kTableSlots = 50000;
inline constexpr int kRealtimeFieldCount = 69;
inline constexpr int kPayloadField = 68;
inline constexpr int kWodValueCount = 20;
inline constexpr int kHrdValueCount = 16;

// One real-time frame, kept as the line's bytes up to the end of column 68 plus where each column
// starts: one allocation per record instead of 69 strings.
class RealtimeRecord {
 public:
  // Replaces the whole record: columns the line lacks read as empty, so nothing of an earlier
  // record survives in this slot.
  void Assign(std::string_view line);

  // Column c exactly as read; empty when the line had no column c.
  std::string_view Field(int c) const;
  int FieldCount() const { return fieldCount_; }
  // Column 2 followed by " UTC"; empty when the line had no column 2.
  std::string TimeLabel() const;
  // The same into an existing text, reusing its storage.
  void TimeLabelInto(std::string& label) const;

 private:
  std::string text_;
  // start of column c in text_; a column ends one byte before the next one starts
  std::array<uint32_t, kRealtimeFieldCount + 1> start_{};
  uint8_t fieldCount_ = 0;
};

// A whole-orbit (N = 20) or high-resolution (N = 16) record. Values[0] is never written.
template <int N>
struct OrbitRecord {
  static constexpr int kValueCount = N;
  std::string TimeLabel;
  std::array<double, N + 1> Values{};
};

using WodRecord = OrbitRecord<kWodValueCount>;
using HrdRecord = OrbitRecord<kHrdValueCount>;

}  // namespace telemetry
