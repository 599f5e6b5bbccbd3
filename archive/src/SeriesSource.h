#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ArchiveChannels.h"
#include "RecordScan.h"
#include "SeriesLayout.h"

namespace archive {

// Where a series of the archive lives: a field at its place in its log's rows of reduced data, or
// a computed channel in rows of its own (one series a row); and how its records' values are read.
class SeriesSource {
 public:
  // A field the archive keeps, else a channel of the archive's; nothing for another name.
  static std::optional<SeriesSource> Find(Database& database, std::string_view name);

  telemetry::LogKind Log() const;
  std::string Unit() const;
  bool IsChannel() const { return channel_ != nullptr; }
  // The buckets before this time hold the series (a channel's derivation may not be done).
  int64_t DerivedUntil() const;

  // "SELECT <columns> FROM <its rows> WHERE <its owner> = ? AND level = ? AND <condition>",
  // with the owner bound as parameter 1 by BindOwner (the columns take no parameter).
  std::string RowsQuery(std::string_view columns, std::string_view condition) const;
  void BindOwner(Statement& statement) const;
  // Where the series sits in a row, and how many a row holds.
  size_t Position() const;
  size_t SeriesCount() const;

  // Every record within the range, in the archive's order: visit(time, value), NaN where the
  // record has no value.
  void ForEachValue(Database& database, const TimeRange& range,
                    const std::function<void(double time, double value)>& visit) const;

 private:
  std::optional<SeriesPlace> field_;
  std::shared_ptr<const ArchiveChannels> channels_;
  const StoredChannel* channel_ = nullptr;
};

}  // namespace archive
