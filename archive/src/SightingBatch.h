#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "FrameMerger.h"
#include "telemetry/LineReader.h"

namespace archive {

// Marker lines of a real-time log, split, with the values of their series: what the frame merger
// takes at once.
struct SightingBatch {
  static constexpr size_t kLines = 4096;

  // Used again and again, so that the lines keep their storage.
  std::vector<Sighting> sightings = std::vector<Sighting>(kLines);
  size_t count = 0;

  std::span<const Sighting> Taken() const { return std::span(sightings).first(count); }
};

// Lines longer than this are passed over while they are read, never held whole: no log line comes
// near it, and a database takes no value much longer.
inline constexpr uint64_t kLongestLine = 16 * 1024 * 1024;

// Reads lines into batch until it holds kLines marker lines or the reader has no more: false
// then. Line 1 (the header) and lines without the marker are passed over; the numbers of lines
// over the reader's limit are added to overlong.
bool FillSightings(telemetry::LineReader& reader, SightingBatch& batch,
                   std::vector<uint64_t>& overlong);

}  // namespace archive
