#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace archive {

// Doubles as the archive's blobs keep them: 8 little-endian bytes, the same on every machine.
inline void PutDouble(std::string& bytes, double value) {
  char little[8];
  auto bits = std::bit_cast<uint64_t>(value);
  for (int i = 0; i < 8; ++i, bits >>= 8) little[i] = static_cast<char>(bits & 0xFF);
  bytes.append(little, 8);
}

inline double GetDouble(std::string_view bytes, size_t at) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) {
    bits = (bits << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  }
  return std::bit_cast<double>(bits);
}

}  // namespace archive
