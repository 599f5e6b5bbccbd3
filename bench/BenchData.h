#pragma once

#include <string>

#include "channels/ChannelsFile.h"
#include "telemetry/TelemetryStore.h"

namespace bench {

inline constexpr int kRecords = 50000;
inline constexpr int kMillion = 1000000;
inline constexpr int kDumpFrames = 150000;

// The real-time log of the benchmark set: $QUOLAR_BENCH_LOG when set, else a 50,000 x 3 set
// written once into a temporary folder by the sample generator.
const std::string& BenchLog();

// The real-time log of a 1,000,000 x 3 set: $QUOLAR_BENCH_MILLION_LOG when set, else written
// once into a temporary folder (about 500 MB).
const std::string& MillionLog();

// The real-time log of a 150,000 x 3 set for --dump-json: $QUOLAR_BENCH_DUMP_LOG when set, else
// written once into a temporary folder (about 77 MB).
const std::string& DumpLog();

// An archive of ten years with a frame every hour (87,660 frames): the reduced data of a long
// mission. Written and imported once into a temporary folder (a SQLite file); its path.
const std::string& DecadeArchive();
// The real-time log of a pass: 300 frames, WOD and HRD entries, written once into a temporary
// folder ($QUOLAR_BENCH_PASS_LOG when set).
const std::string& PassLog();

// Reads a file and splits every line at commas, touching every field, storing nothing: what
// any reader must do, the baseline of the reading figures. Returns a checksum.
size_t ReadAndSplit(const std::string& path);
// The benchmark set, read once headless and kept for every benchmark that only reads it.
const telemetry::TelemetryStore& LoadedStore();

// Channels files of n channels: a chain (C1 reads PanelVoltX, each next one the one above it),
// the chain upside down (each reads the one below it, the last PanelVoltX: all but the last are
// out of order) and a cycle (each reads the one below it, the last the first), loaded as
// ReadChannelsFile loads a file's lines.
std::string ChannelChain(int n);
std::string ChannelChainUpsideDown(int n);
std::string ChannelCycle(int n);
channels::ChannelsLoad LoadChannelsText(const std::string& text);

// Resident memory of this process in bytes, from the kernel's accounting: now, and the most it
// has held.
long ResidentBytes();
long PeakResidentBytes();

}  // namespace bench
