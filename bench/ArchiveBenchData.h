#pragma once

#include <string>
#include <vector>

namespace bench {

// The mission of the archive's figures: $QUOLAR_BENCH_STATION_SETS when set, else 300 day sets
// of two stations, 1,000,000 marker lines in all, 20% of the frames heard by both, written once
// into a temporary folder by the sample generator.
const std::string& StationSetsFolder();
// Their real-time logs.
const std::vector<std::string>& StationSetLogs();
// Where the benchmarks keep the archive they build.
const std::string& ArchivePath();

}  // namespace bench
