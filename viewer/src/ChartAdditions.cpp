#include "ChartAdditions.h"

#include <QFileInfo>
#include <QStringList>

#include "ChartOptions.h"
#include "FieldSelection.h"
#include "telemetry/LogSet.h"
#include "telemetry/RecordTimes.h"
#include "viewer/ChartInteraction.h"
#include "viewer/EclipseRows.h"
#include "viewer/LimitChecks.h"
#include "viewer/PictureTitle.h"
#include "viewer/QcpChartSurface.h"
#include "viewer/TextConversion.h"

namespace viewer {

using telemetry::LogKind;

ChartAdditions::ChartAdditions(const telemetry::TelemetryStore& store, const ViewerState& state,
                               const FieldSelection& selection, const ChartOptions& options,
                               std::function<int()> storeVersion)
    : store_(store),
      state_(state),
      selection_(selection),
      options_(options),
      storeVersion_(std::move(storeVersion)) {}

void ChartAdditions::Add(QcpChartSurface& surface, std::optional<LogKind> log,
                         ChartInteraction& interaction) {
  Chart& chart = *charts_.emplace_back(std::make_unique<Chart>(Chart{&surface, log}));
  surface.SetRowSources({[this, &chart](int rows) { return Times(chart, rows); },
                         [this, &chart](int rows) { return Marks(chart, rows); }});
  interaction.SetPictureTitle([this, &chart] { return PictureTitleOf(chart); });
}

void ChartAdditions::UseLimits(config::Limits limits) {
  limits_ = std::move(limits);
  Refresh();
}

void ChartAdditions::Refresh() {
  for (const auto& chart : charts_) chart->surface->Refresh();
}

std::optional<LogKind> ChartAdditions::LogOf(const Chart& chart) const {
  if (chart.log) return chart.log;
  const std::optional<ChartedField>& charted = selection_.FieldChartShows();
  return charted ? std::optional(charted->log) : std::nullopt;
}

bool ChartAdditions::RowsAreCurrent(Chart& chart) const {
  if (chart.surface->GridsSet() != chart.grids) {  // new rows, taken from the store just now
    chart.grids = chart.surface->GridsSet();
    chart.storeVersion = storeVersion_();
  }
  return chart.storeVersion == storeVersion_();
}

std::optional<std::vector<double>> ChartAdditions::Times(Chart& chart, int rows) const {
  const bool current = RowsAreCurrent(chart);
  const std::optional<LogKind> log = LogOf(chart);
  if (!options_.TimeAxis() || !log || !current || store_.StoredCount(*log) != rows) {
    return std::nullopt;
  }
  Kept<std::vector<double>>& kept = times_[static_cast<size_t>(*log)];
  if (kept.version != storeVersion_() || kept.rows != rows) {
    kept = {storeVersion_(), rows, telemetry::RecordTimes(store_, *log)};
  }
  return kept.value;
}

ChartMarks ChartAdditions::Marks(Chart& chart, int rows) const {
  const bool current = RowsAreCurrent(chart);
  const std::optional<ChartedField>& charted = selection_.FieldChartShows();
  if (chart.log || !charted) return {};  // marks belong to the field chart's one field
  ChartMarks marks;
  const ChartGrid& grid = chart.surface->Grid();
  if (const config::FieldLimits* limits = limits_.Of(charted->index);
      limits != nullptr && !grid.series.empty()) {
    marks = LimitMarks(*limits, grid.series.front());
  }
  if (options_.EclipseShading() && charted->log == LogKind::Realtime && current) {
    if (eclipse_.version != storeVersion_() || eclipse_.rows != rows) {
      eclipse_ = {storeVersion_(), rows, EclipseRows(store_, rows)};
    }
    marks.shaded = eclipse_.value;
  }
  return marks;
}

QString ChartAdditions::PictureTitleOf(Chart& chart) const {
  const std::optional<LogKind> log = LogOf(chart);
  if (!log) return {};
  QString what;
  if (chart.log) {
    QStringList series;
    for (int k = 1; k <= static_cast<int>(chart.surface->Grid().series.size()); ++k) {
      series << chart.surface->SeriesLegend(k);
    }
    what = FromUtf8(telemetry::LogName(*log)) + ": " + series.join(", ");
  } else {
    what = FromUtf8(selection_.FieldChartShows()->caption);
  }
  QStringList files;
  for (const std::string& path : state_.FileList) {
    if (*log == LogKind::Realtime) files << QFileInfo(FromUtf8(path)).fileName();
  }
  if (*log != LogKind::Realtime && !state_.FileList.empty()) {
    const std::string& last = state_.FileList.back();
    files << QFileInfo(FromUtf8(*log == LogKind::Wod ? telemetry::WodPathFor(last)
                                                     : telemetry::HrdPathFor(last)))
                 .fileName();
  }
  if (!RowsAreCurrent(chart)) return what + "   (records of an earlier load)";
  const std::vector<double> all = telemetry::RecordTimes(store_, *log);
  std::vector<double> times;
  for (int row : chart.surface->RowsInView()) {
    if (row <= static_cast<int>(all.size())) times.push_back(all[row - 1]);
  }
  return PictureTitle(what, files, times);
}

std::optional<int> ChartAdditions::StepToOutOfLimitRecord(int from, int step,
                                                          QString& status) const {
  if (limits_.fields.empty()) {
    status = "No limits are set: limits.ini beside the program, or --limits FILE";
    return std::nullopt;
  }
  const std::optional<OutOfLimitRecord> found = FindOutOfLimitRecord(store_, limits_, from, step);
  if (!found) {
    status = QString("No record %1 record %2 has a field outside its limits")
                 .arg(step > 0 ? "after" : "before")
                 .arg(from);
    return std::nullopt;
  }
  status = FromUtf8(OutOfLimitText(*found));
  return found->slot;
}

}  // namespace viewer
