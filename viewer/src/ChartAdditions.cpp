#include "ChartAdditions.h"

#include <QFileInfo>
#include <QStringList>

#include "ChartOptions.h"
#include "FieldSelection.h"
#include "telemetry/LogTypes.h"
#include "telemetry/RecordTimes.h"
#include "viewer/ChartInteraction.h"
#include "viewer/DocumentChange.h"
#include "viewer/EclipseRows.h"
#include "viewer/LimitChecks.h"
#include "viewer/LogDocument.h"
#include "viewer/PictureTitle.h"
#include "viewer/QcpChartSurface.h"
#include "viewer/TextConversion.h"

namespace viewer {

using telemetry::LogKind;

ChartAdditions::ChartAdditions(const LogDocument& document, const FieldSelection& selection,
                               const ChartOptions& options, QObject* parent)
    : QObject(parent), document_(document), selection_(selection), options_(options) {
  connect(&document, &LogDocument::readingChanged, this, [this](bool reading, bool) {
    if (!reading) return;
    for (const auto& chart : charts_) chart->current = false;
    times_ = {};
    eclipse_.reset();
  });
  connect(&document, &LogDocument::changed, this,
          [this](const DocumentChange& change) { Apply(change); });
  connect(&document, &LogDocument::limitsChanged, this, [this] { Refresh(); });
}

void ChartAdditions::Add(QcpChartSurface& surface, std::optional<LogKind> log,
                         ChartInteraction& interaction) {
  Chart& chart = *charts_.emplace_back(std::make_unique<Chart>(Chart{&surface, log}));
  surface.SetRowSources(
      {[this, &chart](int rows, bool newRows) { return Times(chart, rows, newRows); },
       [this, &chart](int rows, bool newRows) { return Marks(chart, rows, newRows); }});
  interaction.SetPictureTitle([this, &chart] { return PictureTitleOf(chart); });
}

void ChartAdditions::Refresh() {
  for (const auto& chart : charts_) chart->surface->Refresh();
}

void ChartAdditions::Apply(const DocumentChange& change) {
  if (change.reading) return;
  for (const telemetry::LogType& type : telemetry::LogTypes()) {
    const int first = change.FirstChangedSlot(type.kind);
    if (first == 0) continue;
    std::optional<std::vector<double>>& times = times_[telemetry::IndexOf(type.kind)];
    if (times) telemetry::AppendRecordTimes(document_.Store(), type.kind, first, *times);
    if (type.kind == LogKind::Realtime && eclipse_) {
      AppendEclipseRows(document_.Store(), first, *eclipse_);
    }
  }
}

std::optional<LogKind> ChartAdditions::LogOf(const Chart& chart) const {
  if (chart.log) return chart.log;
  const std::optional<ChartedField>& charted = selection_.FieldChartShows();
  return charted ? std::optional(charted->log) : std::nullopt;
}

const std::vector<double>& ChartAdditions::TimesOf(LogKind log) {
  std::optional<std::vector<double>>& times = times_[telemetry::IndexOf(log)];
  if (!times) times = telemetry::RecordTimes(document_.Store(), log);
  return *times;
}

std::optional<std::vector<double>> ChartAdditions::Times(Chart& chart, int rows, bool newRows) {
  if (newRows) chart.current = !document_.Reading();
  const std::optional<LogKind> log = LogOf(chart);
  if (!options_.TimeAxis() || !log || !chart.current ||
      document_.Store().StoredCount(*log) != rows) {
    return std::nullopt;
  }
  return TimesOf(*log);
}

ChartMarks ChartAdditions::Marks(Chart& chart, int rows, bool newRows) {
  if (newRows) chart.current = !document_.Reading();
  const std::optional<ChartedField>& charted = selection_.FieldChartShows();
  if (chart.log || !charted) return {};  // marks belong to the field chart's one field
  ChartMarks marks;
  const ChartGrid& grid = chart.surface->Grid();
  if (const config::FieldLimits* limits = document_.Limits().Of(charted->index);
      limits != nullptr && !grid.series.empty()) {
    marks = LimitMarks(*limits, grid.series.front());
  }
  if (options_.EclipseShading() && charted->log == LogKind::Realtime && chart.current &&
      document_.Store().StoredCount(LogKind::Realtime) == rows) {
    if (!eclipse_) eclipse_ = EclipseRows(document_.Store(), rows);
    marks.shaded = *eclipse_;
  }
  return marks;
}

QString ChartAdditions::PictureTitleOf(const Chart& chart) const {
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
  // The real-time logs of the set, or the last one's sibling.
  QStringList files;
  const std::vector<std::string>& list = document_.FileList();
  const telemetry::LogType& type = telemetry::TypeOf(*log);
  if (type.siblingToken.empty()) {
    for (const std::string& path : list) files << QFileInfo(FromUtf8(path)).fileName();
  } else if (!list.empty()) {
    files << QFileInfo(FromUtf8(telemetry::PathInSet(type, list.back()))).fileName();
  }
  if (!chart.current) return what + "   (records of an earlier load)";
  const std::vector<double> all = telemetry::RecordTimes(document_.Store(), *log);
  std::vector<double> times;
  for (int row : chart.surface->RowsInView()) {
    if (row <= static_cast<int>(all.size())) times.push_back(all[row - 1]);
  }
  return PictureTitle(what, files, times);
}

}  // namespace viewer
