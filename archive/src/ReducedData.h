#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "BucketSums.h"
#include "archive/Database.h"
#include "telemetry/LogKind.h"

namespace archive {

class RowBatch;

// The bucket sizes of the reduced data, finest first.
inline constexpr std::array<int64_t, 3> kBucketSeconds{600, 3600, 86400};

// Where a time falls at a level: the start of its bucket.
int64_t BucketStart(double time, size_t level);

// What one file's import does to the reduced data: records added and records taken out again
// (a frame heard earlier elsewhere moves to its earlier time and line). Applied to the rows in
// the file's transaction; a row whose minimum or maximum a removal may have changed is counted
// again from the records in its bucket.
class ReducedDataChanges {
 public:
  void Add(telemetry::LogKind log, double time, std::span<const double> values);
  void Remove(telemetry::LogKind log, double time, std::span<const double> values);
  void Apply(Database& database);
  bool Empty() const { return changes_.empty(); }
  // The starts of a log's 10-minute buckets whose records changed, before Apply.
  std::vector<int64_t> Touched(telemetry::LogKind log) const;

 private:
  struct Key {
    telemetry::LogKind log;
    int level;
    int64_t start;
    auto operator<=>(const Key&) const = default;
  };
  struct Removed {
    double time;
    std::vector<double> values;
  };
  struct Change {
    BucketSums added;
    std::vector<Removed> removed;
  };
  Change& ChangeAt(const Key& key, size_t seriesCount);
  void AddToCoarserLevels();
  static void ApplyTo(Database& database, const Key& key, const Change& change,
                      const std::map<int64_t, std::string>& stored, RowBatch& upsert,
                      Statement& drop);

  std::map<Key, Change> changes_;
  // The bucket each log and level took last: records come in time order, so mostly the same.
  std::array<std::array<std::pair<int64_t, Change*>, kBucketSeconds.size()>,
             telemetry::kMaxLogTypes>
      last_{};
};

// Counts every bucket again from the frames and entries: after an upgrade, or when the series
// kept change.
void RebuildReducedData(Database& database);
// Rebuilds the reduced data when the series the archive keeps differ from this program's.
void KeepSeriesLayout(Database& database);
bool SeriesLayoutKept(Database& database);

}  // namespace archive
