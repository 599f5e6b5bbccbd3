#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace telemetry {

// The table size unless conf.ini's RECORDS says otherwise, and the most it may say.
inline constexpr int kDefaultTableSlots = 50000;
inline constexpr int kMaxTableSlots = 5000000;
inline constexpr int kRealtimeFieldCount = 69;
inline constexpr int kPayloadField = 68;

// One real-time frame in one block: where every eighth column starts, then the line's bytes up
// to the end of column 68. A column is found from the mark before it, at most seven commas on.
// Marks are 16-bit for lines under 64 KiB (nearly all), 32-bit otherwise, so a record costs its
// line and 16 bytes instead of 69 strings.
class RealtimeRecord {
 public:
  RealtimeRecord() = default;
  RealtimeRecord(const RealtimeRecord& other);
  RealtimeRecord& operator=(const RealtimeRecord& other);
  RealtimeRecord(RealtimeRecord&&) noexcept = default;
  RealtimeRecord& operator=(RealtimeRecord&&) noexcept = default;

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
  static constexpr int kMarkStride = 8;
  int MarkCount() const { return fieldCount_ == 0 ? 0 : (fieldCount_ - 1) / kMarkStride; }
  size_t MarksBytes() const;
  uint32_t Mark(int k) const;  // where column k * kMarkStride starts, k >= 1
  std::string_view Text() const;

  std::unique_ptr<char[]> block_;
  uint32_t size_ = 0;  // bytes of the line kept
  uint8_t fieldCount_ = 0;
  bool wideMarks_ = false;
};

}  // namespace telemetry
