#pragma once

#include <string>

namespace bench {

inline constexpr int kRecords = 50000;

// The real-time log of the benchmark set: $QUOLAR_BENCH_LOG when set, else a 50,000 x 3 set
// written once into a temporary folder by the sample generator.
const std::string& BenchLog();

// Resident memory of this process in bytes, from the kernel's accounting.
long ResidentBytes();

}  // namespace bench
