#pragma once

#include <string>

#include "telemetry/TelemetryStore.h"

namespace bench {

inline constexpr int kRecords = 50000;

// The real-time log of the benchmark set: $QUOLAR_BENCH_LOG when set, else a 50,000 x 3 set
// written once into a temporary folder by the sample generator.
const std::string& BenchLog();

// The benchmark set, read once headless and kept for every benchmark that only reads it.
const telemetry::TelemetryStore& LoadedStore();

// Resident memory of this process in bytes, from the kernel's accounting.
long ResidentBytes();

}  // namespace bench
