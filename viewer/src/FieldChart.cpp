#include "viewer/FieldChart.h"

#include <algorithm>

#include "telemetry/CodePage.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/NumericValue.h"
#include "viewer/GroupCharts.h"

namespace viewer {
namespace {

using telemetry::TelemetryStore;

// Rows first..last of a charted field: its values and the category labels of the rows that
// have one, from first on. Real-time rows are labelled while `labelling` holds: it ends at a time
// label too short to cut.
ChartRows FieldRows(const telemetry::FieldEntry& field, const TelemetryStore& store, int first,
                    int last, bool labelling) {
  ChartRows rows;
  rows.grid.series.resize(1);
  std::vector<double>& values = rows.grid.series[0];
  const size_t count = static_cast<size_t>(std::max(0, last - first + 1));
  values.reserve(count);
  rows.labels.reserve(count);
  const auto orbitRows = [&](auto recordOf) {
    for (int r = first; r <= last; ++r) {
      const auto& record = recordOf(r);
      values.push_back(record.Values[field.element]);
      rows.labels.push_back(telemetry::FormatLabelNumber(record.Values[1]));
    }
  };
  switch (field.log) {
    case telemetry::LogKind::Realtime:
      for (int r = first; r <= last; ++r) {
        const telemetry::RealtimeRecord& record = store.Realtime(r);
        values.push_back(telemetry::NumericValue(record.Field(field.element)));
        const std::optional<std::string> label =
            labelling ? RealtimeCategoryLabel(record.TimeLabel(), r) : std::nullopt;
        labelling = label.has_value();
        if (labelling) {
          rows.labels.push_back(
              telemetry::DecodeCodePage(telemetry::CodePage::Windows1252, *label));
        }
      }
      break;
    case telemetry::LogKind::Wod:
      orbitRows([&](int r) -> const telemetry::WodRecord& { return store.Wod(r); });
      break;
    case telemetry::LogKind::Hrd:
      orbitRows([&](int r) -> const telemetry::HrdRecord& { return store.Hrd(r); });
      break;
  }
  return rows;
}

std::string TimeSpan(telemetry::LogKind log, const TelemetryStore& store, int rows) {
  const auto label = [&](int r) -> const std::string& {
    return log == telemetry::LogKind::Wod ? store.Wod(r).TimeLabel : store.Hrd(r).TimeLabel;
  };
  return "time span: " + label(1) + " UTC -> " + label(rows) + " UTC";
}

}  // namespace

CategoryScale FieldCategoryScale(int rows) {
  if (rows <= 50) return CategoryScale{};
  const int every = static_cast<int>(telemetry::RoundHalfEven(rows / 50.0));
  return CategoryScale{false, every, every};
}

std::optional<std::string> RealtimeCategoryLabel(const std::string& timeLabel, int row) {
  if (timeLabel.empty()) return std::to_string(row);
  if (timeLabel.size() < 12) return std::nullopt;
  return timeLabel.substr(timeLabel.size() - 12, 5);
}

std::optional<std::string> UpdateFieldChart(int index, bool bars, const TelemetryStore& store,
                                            ChartTargets charts) {
  charts.wod.SetCategoryScale(CategoryScale{false, 2, 2});
  charts.hrd.SetCategoryScale(CategoryScale{false, 6, 6});
  charts.field.SetChartType(bars ? ChartType::Bar : ChartType::Line);

  const telemetry::FieldEntry* field = telemetry::FieldCatalogue::Find(index);
  std::optional<std::string> timeSpan;
  if (field != nullptr && field->charted) {
    const int rows = store.StoredCount(field->log);
    charts.field.SetRowCount(rows);
    charts.field.SetCategoryScale(FieldCategoryScale(rows));
    const bool orbit = field->log != telemetry::LogKind::Realtime;
    if (orbit && rows == 0) {
      charts.field.SetData(ChartGrid{{{}}});
      return std::nullopt;  // no slot N: no time span and no group chart
    }
    ChartRows drawn = FieldRows(*field, store, 1, rows, true);
    charts.field.SetData(std::move(drawn.grid));
    for (size_t r = 1; r <= drawn.labels.size(); ++r) {
      charts.field.SetRowLabel(static_cast<int>(r), drawn.labels[r - 1]);
    }
    if (orbit) timeSpan = TimeSpan(field->log, store, rows);
  }

  if (const GroupChart* group = GroupChartFor(index)) {
    DrawGroupChart(*group, store, charts.GroupChartOf(group->log));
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
  chart.ReplaceRowsFrom(firstSlot, std::move(tail.grid), std::move(tail.labels));
  if (field->log == telemetry::LogKind::Realtime || rows == 0) return std::nullopt;
  return TimeSpan(field->log, store, rows);
}

}  // namespace viewer
