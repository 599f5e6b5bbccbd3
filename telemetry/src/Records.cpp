/*
 * Stores one real-time line as a single heap block. The block holds an index of field start
 * offsets, one for every kMarkStride fields, followed by the line's text cut after field
 * kRealtimeFieldCount. The offsets take 16 bits each unless the kept text is longer than 65535
 * bytes. Field jumps to the nearest offset and scans fewer than kMarkStride commas from there, so
 * a column is found without splitting the whole line. A copy duplicates the block byte for byte.
 */
#include "telemetry/Records.h"

#include <cstring>
#include <limits>

namespace telemetry {

// The copy starts with a null block and takes everything through the assignment operator.
RealtimeRecord::RealtimeRecord(const RealtimeRecord& other) { *this = other; }

RealtimeRecord& RealtimeRecord::operator=(const RealtimeRecord& other) {
  if (this == &other) return *this;
  const size_t bytes = other.MarksBytes() + other.size_;
  block_ = bytes == 0 ? nullptr : std::make_unique_for_overwrite<char[]>(bytes);
  if (bytes != 0) std::memcpy(block_.get(), other.block_.get(), bytes);
  size_ = other.size_;
  fieldCount_ = other.fieldCount_;
  wideMarks_ = other.wideMarks_;
  return *this;
}

void RealtimeRecord::Assign(std::string_view line) {
  // Columns after 68 are never read, so the line is cut before them.
  std::array<uint32_t, kRealtimeFieldCount / kMarkStride + 1> marks{};
  // count is the number of fields seen so far, which is the commas found plus one.
  int count = 1;
  size_t kept = line.size();
  for (size_t comma = line.find(','); comma != std::string_view::npos;
       comma = line.find(',', comma + 1)) {
    if (count == kRealtimeFieldCount) {
      // The kept text ends before the comma that would start one field too many.
      kept = comma;
      break;
    }
    // When count is a multiple of kMarkStride, field count starts just after this comma, so its
    // offset becomes mark count / kMarkStride.
    if (count % kMarkStride == 0) marks[count / kMarkStride] = static_cast<uint32_t>(comma + 1);
    ++count;
  }
  fieldCount_ = static_cast<uint8_t>(count);
  size_ = static_cast<uint32_t>(kept);
  // The width is chosen from the kept size, because every offset lies inside the kept text.
  wideMarks_ = kept > std::numeric_limits<uint16_t>::max();
  block_ = std::make_unique_for_overwrite<char[]>(MarksBytes() + size_);
  char* out = block_.get();
  for (int k = 1; k <= MarkCount(); ++k) {
    if (wideMarks_) {
      std::memcpy(out + (k - 1) * sizeof(uint32_t), &marks[k], sizeof(uint32_t));
    } else {
      const auto mark = static_cast<uint16_t>(marks[k]);
      std::memcpy(out + (k - 1) * sizeof(uint16_t), &mark, sizeof(uint16_t));
    }
  }
  std::memcpy(out + MarksBytes(), line.data(), size_);
}

size_t RealtimeRecord::MarksBytes() const {
  return static_cast<size_t>(MarkCount()) * (wideMarks_ ? sizeof(uint32_t) : sizeof(uint16_t));
}

uint32_t RealtimeRecord::Mark(int k) const {
  if (wideMarks_) {
    uint32_t mark = 0;
    std::memcpy(&mark, block_.get() + (k - 1) * sizeof(uint32_t), sizeof mark);
    return mark;
  }
  uint16_t mark = 0;
  std::memcpy(&mark, block_.get() + (k - 1) * sizeof(uint16_t), sizeof mark);
  return mark;
}

std::string_view RealtimeRecord::Text() const {
  return block_ ? std::string_view(block_.get() + MarksBytes(), size_) : std::string_view{};
}

std::string_view RealtimeRecord::Field(int c) const {
  if (c < 0 || c >= fieldCount_) return {};
  const std::string_view text = Text();
  const int k = c / kMarkStride;
  size_t begin = k == 0 ? 0 : Mark(k);
  // Each step passes one comma. Field 0 starts at offset 0 with no offset stored for it.
  for (int skip = c % kMarkStride; skip > 0; --skip) begin = text.find(',', begin) + 1;
  // The last field runs to the end of the kept text.
  const size_t comma = c + 1 < fieldCount_ ? text.find(',', begin) : std::string_view::npos;
  return text.substr(begin, (comma == std::string_view::npos ? text.size() : comma) - begin);
}

std::string RealtimeRecord::TimeLabel() const {
  std::string label;
  TimeLabelInto(label);
  return label;
}

void RealtimeRecord::TimeLabelInto(std::string& label) const {
  label.clear();
  // The label needs at least three fields, because it is field 2.
  if (fieldCount_ <= 2) return;
  label.append(Field(2));
  label.append(" UTC");
}

}  // namespace telemetry
