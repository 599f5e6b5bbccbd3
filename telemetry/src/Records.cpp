#include "telemetry/Records.h"

#include <cstring>
#include <limits>

namespace telemetry {

RealtimeRecord::RealtimeRecord(const RealtimeRecord& other) { *this = other; }

RealtimeRecord& RealtimeRecord::operator=(const RealtimeRecord& other) {
  if (this == &other) return *this;
  const size_t bytes = other.EndsBytes() + other.size_;
  block_ = bytes == 0 ? nullptr : std::make_unique_for_overwrite<char[]>(bytes);
  if (bytes != 0) std::memcpy(block_.get(), other.block_.get(), bytes);
  size_ = other.size_;
  fieldCount_ = other.fieldCount_;
  wideEnds_ = other.wideEnds_;
  return *this;
}

void RealtimeRecord::Assign(std::string_view line) {
  // Column c ends at ends[c]; columns after 68 are never read, so the line is cut before them.
  std::array<uint32_t, kRealtimeFieldCount> ends{};
  int count = 0;
  size_t pos = 0;
  size_t kept = line.size();
  for (;;) {
    const size_t comma = line.find(',', pos);
    if (comma == std::string_view::npos) {
      ends[count++] = static_cast<uint32_t>(line.size());
      break;
    }
    ends[count++] = static_cast<uint32_t>(comma);
    if (count == kRealtimeFieldCount) {
      kept = comma;
      break;
    }
    pos = comma + 1;
  }
  fieldCount_ = static_cast<uint8_t>(count);
  size_ = static_cast<uint32_t>(kept);
  wideEnds_ = kept > std::numeric_limits<uint16_t>::max();
  block_ = std::make_unique_for_overwrite<char[]>(EndsBytes() + size_);
  char* out = block_.get();
  for (int c = 0; c < count; ++c) {
    if (wideEnds_) {
      std::memcpy(out + c * sizeof(uint32_t), &ends[c], sizeof(uint32_t));
    } else {
      const auto end = static_cast<uint16_t>(ends[c]);
      std::memcpy(out + c * sizeof(uint16_t), &end, sizeof(uint16_t));
    }
  }
  std::memcpy(out + EndsBytes(), line.data(), size_);
}

size_t RealtimeRecord::EndsBytes() const {
  return static_cast<size_t>(fieldCount_) * (wideEnds_ ? sizeof(uint32_t) : sizeof(uint16_t));
}

uint32_t RealtimeRecord::EndOf(int c) const {
  if (wideEnds_) {
    uint32_t end = 0;
    std::memcpy(&end, block_.get() + c * sizeof(uint32_t), sizeof end);
    return end;
  }
  uint16_t end = 0;
  std::memcpy(&end, block_.get() + c * sizeof(uint16_t), sizeof end);
  return end;
}

std::string_view RealtimeRecord::Text() const {
  return block_ ? std::string_view(block_.get() + EndsBytes(), size_) : std::string_view{};
}

std::string_view RealtimeRecord::Field(int c) const {
  if (c < 0 || c >= fieldCount_) return {};
  const uint32_t begin = c == 0 ? 0 : EndOf(c - 1) + 1;
  return Text().substr(begin, EndOf(c) - begin);
}

std::string RealtimeRecord::TimeLabel() const {
  std::string label;
  TimeLabelInto(label);
  return label;
}

void RealtimeRecord::TimeLabelInto(std::string& label) const {
  label.clear();
  if (fieldCount_ <= 2) return;
  label.append(Field(2));
  label.append(" UTC");
}

}  // namespace telemetry
