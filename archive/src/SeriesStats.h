#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

// Minimum, maximum, sum and count of one series over one bucket.
struct SeriesStats {
  double count = 0;
  double minimum = std::numeric_limits<double>::infinity();
  double maximum = -std::numeric_limits<double>::infinity();
  double sum = 0;

  void Add(double value) {
    count += 1;
    if (value < minimum) minimum = value;
    if (value > maximum) maximum = value;
    sum += value;
  }
  void Merge(const SeriesStats& other) {
    count += other.count;
    if (other.minimum < minimum) minimum = other.minimum;
    if (other.maximum > maximum) maximum = other.maximum;
    sum += other.sum;
  }
  // Takes a value out again. False when the minimum or the maximum may have been that value,
  // which only a count from the records can tell.
  bool Remove(double value) {
    count -= 1;
    sum -= value;
    if (count <= 0) {
      *this = {};
      return true;
    }
    return value > minimum && value < maximum;
  }
};

// The stats of every series of a log in one row: four little-endian doubles a series, so a row
// reads the same on every machine and from either database.
inline constexpr size_t kStatsBytes = 4 * sizeof(double);

inline void PutDouble(std::string& bytes, double value) {
  auto bits = std::bit_cast<uint64_t>(value);
  for (int i = 0; i < 8; ++i, bits >>= 8) bytes += static_cast<char>(bits & 0xFF);
}

inline double GetDouble(std::string_view bytes, size_t at) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) {
    bits = (bits << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  }
  return std::bit_cast<double>(bits);
}

inline std::string EncodeStats(std::span<const SeriesStats> series) {
  std::string bytes;
  bytes.reserve(series.size() * kStatsBytes);
  for (const SeriesStats& s : series) {
    PutDouble(bytes, s.count);
    PutDouble(bytes, s.minimum);
    PutDouble(bytes, s.maximum);
    PutDouble(bytes, s.sum);
  }
  return bytes;
}

// The stats of series position in a row; empty stats where the row is shorter.
inline SeriesStats DecodeStats(std::string_view bytes, size_t position) {
  const size_t at = position * kStatsBytes;
  if (at + kStatsBytes > bytes.size()) return {};
  return {GetDouble(bytes, at), GetDouble(bytes, at + 8), GetDouble(bytes, at + 16),
          GetDouble(bytes, at + 24)};
}

inline std::vector<SeriesStats> DecodeAllStats(std::string_view bytes, size_t seriesCount) {
  std::vector<SeriesStats> series(seriesCount);
  for (size_t i = 0; i < seriesCount; ++i) series[i] = DecodeStats(bytes, i);
  return series;
}

}  // namespace archive
