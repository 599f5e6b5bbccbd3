#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

// The stations that heard a frame, or a run of frames, as the archive keeps them: their ids in
// rising order, joined with commas ("1,4").
inline std::vector<int64_t> ParseStationSet(std::string_view text) {
  std::vector<int64_t> ids;
  int64_t id = 0;
  bool any = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      id = id * 10 + (c - '0');
      any = true;
    } else if (any) {
      ids.push_back(id);
      id = 0;
      any = false;
    }
  }
  if (any) ids.push_back(id);
  return ids;
}

inline std::string StationSetText(const std::vector<int64_t>& ids) {
  std::string text;
  for (int64_t id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

// Adds ids to a sorted set; true when it grew.
inline bool JoinStations(std::vector<int64_t>& set, const std::vector<int64_t>& ids) {
  bool grew = false;
  for (int64_t id : ids) {
    const auto at = std::lower_bound(set.begin(), set.end(), id);
    if (at == set.end() || *at != id) {
      set.insert(at, id);
      grew = true;
    }
  }
  return grew;
}

}  // namespace archive
