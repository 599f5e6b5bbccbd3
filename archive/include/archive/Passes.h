#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archive {

inline constexpr double kDefaultPassGap = 600;

// Frames whose neighbours in time are at most a gap apart. Times are the earliest kept for each
// frame (seconds since 1970 UTC); frames counts each frame once however many stations heard it.
struct Pass {
  double start = 0;
  double end = 0;
  int64_t frames = 0;
  std::vector<std::string> stations;  // sorted
  bool operator==(const Pass&) const = default;
};

}  // namespace archive
