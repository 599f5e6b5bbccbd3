/*
 * Keeps data derived from the telemetry store and brings it up to date from a DocumentChange: the
 * record times of each log with their time order, and the eclipse and out-of-limit flags of
 * real-time records. Each set is built in full from slot 1 on its first request. After that, Apply
 * drops the front entries of records that left a full table and appends entries from the first new
 * slot on. A set never requested stays empty and is not touched by changes.
 */
#include "document/DerivedRecords.h"

#include <algorithm>

#include "document/DocumentChange.h"
#include "document/EclipseRows.h"
#include "telemetry/LogTypes.h"

namespace document {

using telemetry::LogKind;

namespace {

// The flags or times of the records that left the table go; the rest move down.
template <typename T>
void DropFront(std::vector<T>& kept, int dropped) {
  // The count is clamped, so a shift larger than what is kept empties the vector and a negative
  // one drops nothing.
  kept.erase(kept.begin(), kept.begin() + std::clamp<std::ptrdiff_t>(dropped, 0, kept.size()));
}

}  // namespace

void LogTimes::Update(const telemetry::TelemetryStore& store, LogKind log, int first, int dropped) {
  DropFront(times, dropped);
  telemetry::AppendRecordTimes(store, log, first, times);
  order = telemetry::OrderByTime(times);
}

const LogTimes& DerivedRecords::Times(LogKind log) {
  std::optional<LogTimes>& times = times_[telemetry::IndexOf(log)];
  if (!times) {
    times.emplace();
    // Built from slot 1 with nothing dropped, so the times cover every stored record of the log.
    times->Update(store_, log, 1);
  }
  return *times;
}

const std::vector<char>& DerivedRecords::Eclipse() {
  if (!eclipse_) eclipse_ = EclipseRows(store_, store_.StoredCount(LogKind::Realtime));
  return *eclipse_;
}

const std::vector<char>& DerivedRecords::OutOfLimit(const config::Limits& limits,
                                                    std::span<const LimitedChannel> channels) {
  if (!outOfLimit_) {
    outOfLimit_.emplace();
    AppendOutOfLimitFlags(store_, limits, 1, *outOfLimit_, channels);
  }
  return *outOfLimit_;
}

void DerivedRecords::Apply(const DocumentChange& change, const config::Limits& limits,
                           std::span<const LimitedChannel> channels) {
  for (const telemetry::LogType& type : telemetry::LogTypes()) {
    // A full table moves down by the records that left; only what arrived is read.
    const int shift = change.Shift(type.kind);
    const int first = change.FirstSlotAfterShift(type.kind, store_.StoredCount(type.kind));
    // A first slot of 0 leaves this log's derived data as it is.
    if (first == 0) continue;
    if (std::optional<LogTimes>& times = times_[telemetry::IndexOf(type.kind)]) {
      times->Update(store_, type.kind, first, shift);
    }
    // Eclipse and limit flags exist only for real-time records.
    if (type.kind != LogKind::Realtime) continue;
    if (eclipse_) {
      DropFront(*eclipse_, shift);
      AppendEclipseRows(store_, first, *eclipse_);
    }
    if (outOfLimit_) {
      DropFront(*outOfLimit_, shift);
      AppendOutOfLimitFlags(store_, limits, first, *outOfLimit_, channels);
    }
  }
}

}  // namespace document
