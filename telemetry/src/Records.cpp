#include "telemetry/Records.h"

namespace telemetry {

void RealtimeRecord::Assign(std::string_view line) {
  int count = 0;
  size_t pos = 0;
  size_t end = line.size();
  for (;;) {
    start_[count++] = static_cast<uint32_t>(pos);
    const size_t comma = line.find(',', pos);
    if (comma == std::string_view::npos) break;
    if (count == kRealtimeFieldCount) {  // columns after 68 are never read: drop them
      end = comma;
      break;
    }
    pos = comma + 1;
  }
  start_[count] = static_cast<uint32_t>(end + 1);
  fieldCount_ = static_cast<uint8_t>(count);
  text_.assign(line.substr(0, end));
}

std::string_view RealtimeRecord::Field(int c) const {
  if (c < 0 || c >= fieldCount_) return {};
  const uint32_t begin = start_[c];
  return std::string_view(text_).substr(begin, start_[c + 1] - 1 - begin);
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
