#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ExactSum.h"

namespace archive {

// Minimum, maximum, sum and count of one series over one bucket. Every figure is independent of
// the order in which the records came.
struct SeriesStats {
  double count = 0;
  double minimum = std::numeric_limits<double>::infinity();
  double maximum = -std::numeric_limits<double>::infinity();
  ExactSum sum;

  void Add(double value) {
    count += 1;
    if (value < minimum) minimum = value;
    if (value > maximum) maximum = value;
    sum.Add(value);
  }
  void Merge(const SeriesStats& other) {
    count += other.count;
    if (other.minimum < minimum) minimum = other.minimum;
    if (other.maximum > maximum) maximum = other.maximum;
    sum.Merge(other.sum);
  }
  // Takes a value out again. False when the minimum or the maximum may have been that value,
  // which only a count from the records can tell.
  bool Remove(double value) {
    count -= 1;
    sum.Subtract(value);
    if (count <= 0) {
      *this = {};
      return true;
    }
    return value > minimum && value < maximum;
  }
};

// What a row tells of one series.
struct SeriesFigures {
  double count = 0;
  double minimum = 0;
  double maximum = 0;
  double sum = 0;
};

// The stats of every series of a log in one row, so that a row reads the same on every machine
// and from either database: four little-endian doubles a series (count, minimum, maximum, the
// sum rounded), then every series' exact sum.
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
  bytes.reserve(series.size() * (kStatsBytes + 20));
  for (const SeriesStats& s : series) {
    PutDouble(bytes, s.count);
    PutDouble(bytes, s.minimum);
    PutDouble(bytes, s.maximum);
    PutDouble(bytes, s.sum.Value());
  }
  for (const SeriesStats& s : series) s.sum.Encode(bytes);
  return bytes;
}

// The figures of series position in a row; none where the row is shorter.
inline SeriesFigures DecodeFigures(std::string_view bytes, size_t position) {
  const size_t at = position * kStatsBytes;
  if (at + kStatsBytes > bytes.size()) return {};
  return {GetDouble(bytes, at), GetDouble(bytes, at + 8), GetDouble(bytes, at + 16),
          GetDouble(bytes, at + 24)};
}

inline std::vector<SeriesStats> DecodeAllStats(std::string_view bytes, size_t seriesCount) {
  std::vector<SeriesStats> series(seriesCount);
  for (size_t i = 0; i < seriesCount; ++i) {
    const SeriesFigures figures = DecodeFigures(bytes, i);
    if (figures.count <= 0) continue;
    series[i].count = figures.count;
    series[i].minimum = figures.minimum;
    series[i].maximum = figures.maximum;
  }
  std::string_view sums = bytes.substr(std::min(bytes.size(), seriesCount * kStatsBytes));
  for (SeriesStats& s : series) {
    if (!s.sum.Decode(sums)) s.sum = {};
  }
  return series;
}

}  // namespace archive
