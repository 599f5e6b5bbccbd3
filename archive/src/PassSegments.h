#pragma once

#include <vector>

#include "archive/Database.h"
#include "archive/Passes.h"

namespace archive {

// Frames closer than this in time always belong to one pass: the archive keeps runs of frames
// split at larger gaps ("segments", with their frame count and stations), so that a pass list for
// any gap of at least this much joins a few thousand segments instead of reading every frame.
inline constexpr double kSegmentGap = 60;

// Builds the segments again around the given frame times (where a file's import added, moved or
// removed frames).
void UpdateSegments(Database& database, std::vector<double> touchedTimes);
void RebuildSegments(Database& database);

// Frames in time order split where neighbours are more than passGap seconds apart.
std::vector<Pass> ListPasses(Database& database, double passGap);

}  // namespace archive
