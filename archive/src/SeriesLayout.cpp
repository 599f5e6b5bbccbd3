/*
 * Decides which catalogue fields each log keeps as series, and turns a stored record into the
 * values of those series in that order. A log's series are its catalogue entries marked charted
 * with an element of 0 or more, in catalogue order, gathered once; the order of the values, the
 * layout text and the positions FindSeries gives all follow it.
 */
#include "SeriesLayout.h"

#include <array>

#include "RealtimeColumns.h"
#include "telemetry/LogTypes.h"
#include "telemetry/NumericValue.h"

namespace archive {
namespace {

using telemetry::FieldCatalogue;
using telemetry::FieldEntry;
using telemetry::LogKind;

const std::array<std::vector<const FieldEntry*>, telemetry::kMaxLogTypes>& AllSeries() {
  // Built on first use and kept, one list per log indexed by LogNumber.
  static const auto series = [] {
    std::array<std::vector<const FieldEntry*>, telemetry::kMaxLogTypes> lists;
    for (const FieldEntry& entry : FieldCatalogue::Entries()) {
      if (entry.charted && entry.element >= 0) lists[LogNumber(entry.log)].push_back(&entry);
    }
    return lists;
  }();
  return series;
}

}  // namespace

int LogNumber(LogKind log) { return static_cast<int>(telemetry::IndexOf(log)); }

std::span<const FieldEntry* const> SeriesOf(LogKind log) { return AllSeries()[LogNumber(log)]; }

std::string SeriesLayoutText(LogKind log) {
  std::string text;
  for (const FieldEntry* entry : SeriesOf(log))
    text += FieldCatalogue::QualifiedName(*entry) + "\n";
  return text;
}

// A field that exists but is not charted or has no element finds no series and gives nullopt.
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
  // Where each column's value goes, or -1 for a column no series reads.
  static const auto positions = [] {
    std::array<int, telemetry::kRealtimeFieldCount> at;
    at.fill(-1);
    const auto series = SeriesOf(LogKind::Realtime);
    // Each realtime series' element is taken as its column number, so it must be below
    // kRealtimeFieldCount.
    for (size_t i = 0; i < series.size(); ++i)
      at[static_cast<size_t>(series[i]->element)] = static_cast<int>(i);
    return at;
  }();
  values.assign(SeriesOf(LogKind::Realtime).size(), 0.0);  // columns the line lacks read empty
  ForEachRealtimeColumn(line, [&values](int c, std::string_view text) {
    const int position = positions[static_cast<size_t>(c)];
    if (position >= 0) values[static_cast<size_t>(position)] = telemetry::NumericValue(text);
  });
}

void OrbitSeriesValues(LogKind log, std::span<const double> entryValues,
                       std::vector<double>& values) {
  const auto series = SeriesOf(log);
  values.resize(series.size());
  for (size_t i = 0; i < series.size(); ++i) {
    const auto element = static_cast<size_t>(series[i]->element);
    // An element past the entry's values reads 0, as a column missing from a realtime line does.
    values[i] = element < entryValues.size() ? entryValues[element] : 0.0;
  }
}

}  // namespace archive
