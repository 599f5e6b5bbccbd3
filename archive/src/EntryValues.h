#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "LittleEndian.h"

namespace archive {

// A WOD or HRD entry's values 1..N as the archive keeps them: N little-endian doubles.
inline std::string EncodeEntryValues(const std::vector<double>& values) {
  std::string bytes;
  bytes.reserve(values.size() * 8);
  for (size_t k = 1; k < values.size(); ++k) PutDouble(bytes, values[k]);
  return bytes;
}

// Back into values[0..N], values[0] unused.
inline void DecodeEntryValues(std::string_view bytes, std::vector<double>& values) {
  values.assign(bytes.size() / 8 + 1, 0.0);
  for (size_t k = 1; k < values.size(); ++k) values[k] = GetDouble(bytes, (k - 1) * 8);
}

}  // namespace archive
