#pragma once

#include <string_view>

#include "telemetry/Records.h"

namespace archive {

// The columns of a real-time line as telemetry::RealtimeRecord::Field gives them (the text
// between commas; nothing after column 68 is a column), in one pass over the line: take(c, text)
// for each column the line has, in order.
template <typename Take>
void ForEachRealtimeColumn(std::string_view line, Take take) {
  const char* data = line.data();
  const size_t size = line.size();
  size_t begin = 0;
  for (int c = 0; c < telemetry::kRealtimeFieldCount; ++c) {
    size_t end = begin;
    while (end < size && data[end] != ',') ++end;
    take(c, line.substr(begin, end - begin));
    if (end == size) return;
    begin = end + 1;
  }
}

}  // namespace archive
