#pragma once

#include <cstdint>
#include <span>
#include <unordered_set>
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

// Reads lines into batch until it holds kLines marker lines or the reader has no more: false
// then. Line 1 (the header), lines without the marker and the lines in held are passed over.
bool FillSightings(telemetry::LineReader& reader, const std::unordered_set<uint64_t>& held,
                   SightingBatch& batch);

}  // namespace archive
