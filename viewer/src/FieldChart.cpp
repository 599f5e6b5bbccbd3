#include "viewer/FieldChart.h"

#include "telemetry/CodePage.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/NumericValue.h"
#include "viewer/GroupCharts.h"

namespace viewer {
namespace {

using telemetry::TelemetryStore;

void ChartRealtimeField(int element, const TelemetryStore& store, ChartSurface& chart, int rows) {
  ChartGrid grid;
  grid.series.resize(1);
  grid.series[0].reserve(rows);
  for (int r = 1; r <= rows; ++r) {
    grid.series[0].push_back(telemetry::NumericValue(store.Realtime(r).Field(element)));
  }
  chart.SetData(std::move(grid));
  for (int r = 1; r <= rows; ++r) {
    chart.SetRowLabel(
        r, telemetry::DecodeCodePage(telemetry::CodePage::Windows1252,
                                     RealtimeCategoryLabel(store.Realtime(r).TimeLabel(), r)));
  }
}

template <typename Record>
std::string ChartOrbitField(int element, const TelemetryStore& store, ChartSurface& chart,
                            int rows) {
  ChartGrid grid;
  grid.series.resize(1);
  grid.series[0].reserve(rows);
  for (int r = 1; r <= rows; ++r) grid.series[0].push_back(store.Orbit<Record>(r).Values[element]);
  chart.SetData(std::move(grid));
  for (int r = 1; r <= rows; ++r) {
    chart.SetRowLabel(r, telemetry::FormatLabelNumber(store.Orbit<Record>(r).Values[1]));
  }
  return "time span: " + store.Orbit<Record>(1).TimeLabel + " UTC -> " +
         store.Orbit<Record>(rows).TimeLabel + " UTC";
}

}  // namespace

CategoryScale FieldCategoryScale(int rows) {
  if (rows <= 50) return CategoryScale{};
  const int every = static_cast<int>(telemetry::RoundHalfEven(rows / 50.0));
  return CategoryScale{false, every, every};
}

std::string RealtimeCategoryLabel(const std::string& timeLabel, int row) {
  if (timeLabel.empty()) return std::to_string(row);
  if (timeLabel.size() < 12) return timeLabel;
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
    if (field->log == telemetry::LogKind::Realtime) {
      ChartRealtimeField(field->element, store, charts.field, rows);
    } else if (rows == 0) {
      charts.field.SetData(ChartGrid{{{}}});
      return std::nullopt;  // no slot N: no time span and no group chart
    } else if (field->log == telemetry::LogKind::Wod) {
      timeSpan = ChartOrbitField<telemetry::WodRecord>(field->element, store, charts.field, rows);
    } else {
      timeSpan = ChartOrbitField<telemetry::HrdRecord>(field->element, store, charts.field, rows);
    }
  }

  if (const GroupChart* group = GroupChartFor(index)) {
    DrawGroupChart(*group, store, charts.GroupChartOf(group->log));
  }
  return timeSpan;
}

}  // namespace viewer
