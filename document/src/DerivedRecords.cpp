#include "document/DerivedRecords.h"

#include "document/DocumentChange.h"
#include "document/EclipseRows.h"
#include "telemetry/LogTypes.h"

namespace document {

using telemetry::LogKind;

void LogTimes::Update(const telemetry::TelemetryStore& store, LogKind log, int first) {
  telemetry::AppendRecordTimes(store, log, first, times);
  order = telemetry::OrderByTime(times);
}

const LogTimes& DerivedRecords::Times(LogKind log) {
  std::optional<LogTimes>& times = times_[telemetry::IndexOf(log)];
  if (!times) {
    times.emplace();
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
    const int first = change.FirstChangedSlot(type.kind);
    if (first == 0) continue;
    if (std::optional<LogTimes>& times = times_[telemetry::IndexOf(type.kind)]) {
      times->Update(store_, type.kind, first);
    }
    if (type.kind != LogKind::Realtime) continue;
    if (eclipse_) AppendEclipseRows(store_, first, *eclipse_);
    if (outOfLimit_) AppendOutOfLimitFlags(store_, limits, first, *outOfLimit_, channels);
  }
}

}  // namespace document
