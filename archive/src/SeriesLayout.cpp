#include "SeriesLayout.h"

#include <array>

#include "telemetry/NumericValue.h"

namespace archive {
namespace {

using telemetry::FieldCatalogue;
using telemetry::FieldEntry;
using telemetry::LogKind;

constexpr std::array kLogs{LogKind::Realtime, LogKind::Wod, LogKind::Hrd};

const std::array<std::vector<const FieldEntry*>, kLogCount>& AllSeries() {
  static const auto series = [] {
    std::array<std::vector<const FieldEntry*>, kLogCount> lists;
    for (const FieldEntry& entry : FieldCatalogue::Entries()) {
      if (entry.charted && entry.element >= 0) lists[LogNumber(entry.log)].push_back(&entry);
    }
    return lists;
  }();
  return series;
}

}  // namespace

int LogNumber(LogKind log) { return log == LogKind::Realtime ? 0 : log == LogKind::Wod ? 1 : 2; }

LogKind LogOfNumber(int number) { return kLogs[static_cast<size_t>(number)]; }

std::span<const FieldEntry* const> SeriesOf(LogKind log) { return AllSeries()[LogNumber(log)]; }

std::string SeriesLayoutText(LogKind log) {
  std::string text;
  for (const FieldEntry* entry : SeriesOf(log))
    text += FieldCatalogue::QualifiedName(*entry) + "\n";
  return text;
}

std::optional<SeriesPlace> FindSeries(std::string_view name) {
  const FieldEntry* wanted = FieldCatalogue::FindByName(name);
  if (wanted == nullptr) return std::nullopt;
  const auto series = SeriesOf(wanted->log);
  for (size_t i = 0; i < series.size(); ++i) {
    if (series[i] == wanted) return SeriesPlace{wanted->log, static_cast<int>(i)};
  }
  return std::nullopt;
}

void RealtimeSeriesValues(std::string_view line, std::vector<double>& values) {
  thread_local telemetry::RealtimeRecord record;
  record.Assign(line);
  RealtimeSeriesValues(record, values);
}

void RealtimeSeriesValues(const telemetry::RealtimeRecord& record, std::vector<double>& values) {
  const auto series = SeriesOf(LogKind::Realtime);
  values.resize(series.size());
  for (size_t i = 0; i < series.size(); ++i) {
    values[i] = telemetry::NumericValue(record.Field(series[i]->element));
  }
}

void OrbitSeriesValues(LogKind log, std::span<const double> entryValues,
                       std::vector<double>& values) {
  const auto series = SeriesOf(log);
  values.resize(series.size());
  for (size_t i = 0; i < series.size(); ++i) {
    const auto element = static_cast<size_t>(series[i]->element);
    values[i] = element < entryValues.size() ? entryValues[element] : 0.0;
  }
}

}  // namespace archive
