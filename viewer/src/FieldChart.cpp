/*
 * Fills the field chart from the telemetry store for the selected catalogue field, and redraws the
 * group chart tied to that field. UpdateFieldChart sets the chart type and scales, loads every
 * stored row with its category labels and day marks, and returns the time span for entry logs.
 * ExtendFieldChart replaces the rows from a given slot onwards once more records are stored. Frame
 * logs are labelled by the real-time hours and minutes, and other logs by each record's first
 * value.
 */
#include "viewer/FieldChart.h"

#include <algorithm>

#include "telemetry/CodePage.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/FieldValues.h"
#include "telemetry/LogTypes.h"
#include "telemetry/NumericValue.h"
#include "viewer/GroupCharts.h"

namespace viewer {
namespace {

using telemetry::TelemetryStore;

// True when the field's log is stored in the frame layout; every other log counts as an entry log
// here.
bool OfFrames(const telemetry::FieldEntry& field) {
  return telemetry::TypeOf(field.log).layout == telemetry::RecordLayout::Frame;
}

// Rows first..last of a charted field: its values and the category labels of the rows that
// have one, from first on: a sibling record's first value, or a real-time record's hours and
// minutes while `labelling` holds (it ends at a time label too short to cut), with its day.
ChartRows FieldRows(const telemetry::FieldEntry& field, const TelemetryStore& store, int first,
                    int last, bool labelling) {
  ChartRows rows;
  rows.grid.series.resize(1);
  telemetry::AppendFieldValues(store, field, first, last, rows.grid.series[0]);
  rows.labels.reserve(static_cast<size_t>(std::max(0, last - first + 1)));
  if (!OfFrames(field)) {
    for (int r = first; r <= last; ++r) {
      // Entry rows take their label from Values[1], formatted as a number.
      rows.labels.push_back(telemetry::FormatLabelNumber(store.Entry(field.log, r).Values[1]));
    }
    return rows;
  }
  // Labelling stops at the first time label too short to cut, and the rows after it stay
  // unlabelled.
  for (int r = first; r <= last && labelling; ++r) {
    const std::string timeLabel = store.Realtime(r).TimeLabel();
    const std::optional<std::string> label = RealtimeCategoryLabel(timeLabel, r);
    labelling = label.has_value();
    if (!labelling) break;
    rows.labels.push_back(telemetry::DecodeCodePage(telemetry::CodePage::Windows1252, *label));
    std::string day =
        telemetry::DecodeCodePage(telemetry::CodePage::Windows1252, RealtimeLabelDay(timeLabel));
    // A day entry is added only when the day changes: rows 1-3 on day A and row 4 on day B give
    // {1,A},{4,B}.
    if (rows.days.empty() || rows.days.back().day != day) rows.days.push_back({r, std::move(day)});
  }
  return rows;
}

std::string TimeSpan(telemetry::LogKind log, const TelemetryStore& store, int rows) {
  // Runs from the time label of the first stored record to that of the last.
  return "time span: " + store.TimeLabel(log, 1) + " UTC -> " + store.TimeLabel(log, rows) + " UTC";
}

}  // namespace

ChartSurface* ChartTargets::GroupChartOf(telemetry::LogKind log) const {
  for (const GroupTarget& group : groups) {
    if (group.log == log) return group.surface;
  }
  return nullptr;
}

CategoryScale FieldCategoryScale(int rows) {
  if (rows <= 50) return CategoryScale{};
  // Above 50 rows a label every N rows, with N = rows/50 rounded half to even: 120 rows give 2.4,
  // so 2; 125 give 2.5, so 2; 175 give 3.5, so 4.
  const int every = static_cast<int>(telemetry::RoundHalfEven(rows / 50.0));
  return CategoryScale{false, every, every};
}

std::optional<std::string> RealtimeCategoryLabel(const std::string& timeLabel, int row) {
  // An empty time label falls back to the row number.
  if (timeLabel.empty()) return std::to_string(row);
  if (timeLabel.size() < 12) return std::nullopt;
  // Takes the five characters that start 12 from the end. A label of 1 to 11 characters gives no
  // label at all.
  return timeLabel.substr(timeLabel.size() - 12, 5);
}

std::string RealtimeLabelDay(const std::string& timeLabel) {
  if (timeLabel.size() < 12) return {};
  // Everything before the last 12 characters, with trailing spaces removed.
  std::string day = timeLabel.substr(0, timeLabel.size() - 12);
  while (!day.empty() && day.back() == ' ') day.pop_back();
  return day;
}

std::optional<std::string> UpdateFieldChart(int index, bool bars, const TelemetryStore& store,
                                            ChartTargets charts) {
  // Group charts get their own scale on every update, whether or not this field has a group chart.
  for (const GroupTarget& group : charts.groups) {
    group.surface->SetCategoryScale(GroupChartScale(group.log));
  }
  charts.field.SetChartType(bars ? ChartType::Bar : ChartType::Line);

  const telemetry::FieldEntry* field = telemetry::FieldCatalogue::Find(index);
  std::optional<std::string> timeSpan;
  if (field != nullptr && field->charted) {
    const int rows = store.StoredCount(field->log);
    charts.field.SetRowCount(rows);
    charts.field.SetCategoryScale(FieldCategoryScale(rows));
    const bool entries = !OfFrames(*field);
    // An entry log with no stored rows gets one empty series and nothing more: no labels, no time
    // span and no group chart.
    if (entries && rows == 0) {
      charts.field.SetData(ChartGrid{{{}}});
      return std::nullopt;  // no slot N: no time span and no group chart
    }
    ChartRows drawn = FieldRows(*field, store, 1, rows, true);
    charts.field.SetData(std::move(drawn.grid));
    for (size_t r = 1; r <= drawn.labels.size(); ++r) {
      charts.field.SetRowLabel(static_cast<int>(r), drawn.labels[r - 1]);
    }
    charts.field.SetRowDays(std::move(drawn.days));
    if (entries) timeSpan = TimeSpan(field->log, store, rows);
  }

  // The group chart is drawn only if the targets hold a surface for its log.
  if (const GroupChart* group = GroupChartFor(index)) {
    if (ChartSurface* surface = charts.GroupChartOf(group->log)) {
      DrawGroupChart(*group, store, *surface);
    }
  }
  return timeSpan;
}

std::optional<std::string> ExtendFieldChart(int index, int firstSlot, const TelemetryStore& store,
                                            ChartSurface& chart) {
  const telemetry::FieldEntry* field = telemetry::FieldCatalogue::Find(index);
  if (field == nullptr || !field->charted) return std::nullopt;
  const int rows = store.StoredCount(field->log);
  chart.SetCategoryScale(FieldCategoryScale(rows));
  // Rows go on being labelled where the row before them is.
  const bool labelling = firstSlot <= 1 || chart.RowLabelled(firstSlot - 1);
  ChartRows tail = FieldRows(*field, store, firstSlot, rows, labelling);
  chart.ReplaceRowsFrom(firstSlot, std::move(tail.grid), std::move(tail.labels),
                        std::move(tail.days));
  // Frame logs and empty logs have no time span.
  if (OfFrames(*field) || rows == 0) return std::nullopt;
  return TimeSpan(field->log, store, rows);
}

}  // namespace viewer
