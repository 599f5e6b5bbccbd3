/*
 * Attaches to each chart surface callbacks for the times of its rows, its marks and the title of a
 * saved picture. Charts are held by unique_ptr so that the Chart each callback refers to keeps its
 * address as charts_ grows. Each Chart records the document read its rows came from: Current
 * stamps it when rows are newly drawn and compares it otherwise, so rows of an earlier read get no
 * times, shading or times in the title. A change of the limits redraws every chart.
 */
#include "ChartAdditions.h"

#include <QFileInfo>
#include <QStringList>

#include "ChartOptions.h"
#include "FieldSelection.h"
#include "document/LogDocument.h"
#include "document/TextConversion.h"
#include "telemetry/LogTypes.h"
#include "telemetry/RecordTimes.h"
#include "viewer/ChartInteraction.h"
#include "viewer/LimitChecks.h"
#include "viewer/PictureTitle.h"
#include "viewer/QcpChartSurface.h"

namespace viewer {

using telemetry::LogKind;

ChartAdditions::ChartAdditions(const document::LogDocument& document,
                               const FieldSelection& selection, const ChartOptions& options,
                               QObject* parent)
    : QObject(parent), document_(document), selection_(selection), options_(options) {
  connect(&document, &document::LogDocument::limitsChanged, this, [this] { Refresh(); });
}

void ChartAdditions::Add(QcpChartSurface& surface, std::optional<LogKind> log,
                         ChartInteraction& interaction) {
  // The callables below refer to chart, so it must not move; the unique_ptr keeps it in place when
  // the vector grows.
  Chart& chart = *charts_.emplace_back(std::make_unique<Chart>(Chart{&surface, log, {}}));
  surface.SetRowSources(
      {[this, &chart](int rows, bool newRows) { return Times(chart, rows, newRows); },
       [this, &chart](int rows, bool newRows) { return Marks(chart, rows, newRows); }});
  interaction.SetPictureTitle([this, &chart] { return PictureTitleOf(chart); });
}

void ChartAdditions::Refresh() {
  for (const auto& chart : charts_) chart->surface->Refresh();
}

std::optional<LogKind> ChartAdditions::LogOf(const Chart& chart) const {
  // A chart with its own log uses it; the field chart follows the field it shows, and has no log
  // when none is shown.
  if (chart.log) return chart.log;
  const std::optional<ChartedField>& charted = selection_.FieldChartShows();
  return charted ? std::optional(charted->log) : std::nullopt;
}

bool ChartAdditions::Current(Chart& chart, bool newRows) const {
  // Rows drawn now belong to the current read; later calls without new rows only compare.
  if (newRows) chart.read = document_.ReadNumber();
  return chart.read == document_.ReadNumber();
}

namespace {

// The first `rows` entries: a chart may not have taken the newest records yet.
template <typename T>
std::optional<std::vector<T>> FirstRows(const std::vector<T>& all, int rows) {
  // More rows than entries gives nothing rather than a part: 3 rows with 2 times returns nullopt.
  if (rows > static_cast<int>(all.size())) return std::nullopt;
  return std::vector<T>(all.begin(), all.begin() + rows);
}

}  // namespace

std::optional<std::vector<double>> ChartAdditions::Times(Chart& chart, int rows, bool newRows) {
  // Current is called before the early return, so the read is stamped even when the time axis is
  // off.
  const bool current = Current(chart, newRows);
  const std::optional<LogKind> log = LogOf(chart);
  if (!options_.TimeAxis() || !log || !current) return std::nullopt;
  return FirstRows(document_.TimesOf(*log).times, rows);
}

ChartMarks ChartAdditions::Marks(Chart& chart, int rows, bool newRows) {
  const bool current = Current(chart, newRows);
  const std::optional<ChartedField>& charted = selection_.FieldChartShows();
  if (chart.log || !charted) return {};  // marks belong to the field chart's one field
  ChartMarks marks;
  const ChartGrid& grid = chart.surface->Grid();
  // Limit marks are made only when the field has limits and the chart has a series, from its first
  // series.
  if (const config::FieldLimits* limits = document_.Limits().Of(charted->index);
      limits != nullptr && !grid.series.empty()) {
    marks = LimitMarks(*limits, grid.series.front());
  }
  // Eclipse shading is added only for a real-time field and rows of the current read.
  if (options_.EclipseShading() && charted->log == LogKind::Realtime && current) {
    if (auto shaded = FirstRows(document_.InEclipse(), rows)) marks.shaded = std::move(*shaded);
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
    what = document::FromUtf8(telemetry::LogName(*log)) + ": " + series.join(", ");
  } else {
    what = document::FromUtf8(selection_.FieldChartShows()->caption);
  }
  // The real-time logs of the set, or the last one's sibling.
  QStringList files;
  const std::vector<std::string>& list = document_.FileList();
  const telemetry::LogType& type = telemetry::TypeOf(*log);
  // A log type without a sibling token lists every file of the set by name; otherwise only the
  // last file's sibling is named.
  if (type.siblingToken.empty()) {
    for (const std::string& path : list) files << QFileInfo(document::FromUtf8(path)).fileName();
  } else if (!list.empty()) {
    files << QFileInfo(document::FromUtf8(telemetry::PathInSet(type, list.back()))).fileName();
  }
  // Rows of an earlier read have no matching times, so the title says so and carries none.
  if (chart.read != document_.ReadNumber()) return what + "   (records of an earlier load)";
  const std::vector<double>& all = document_.TimesOf(*log).times;
  std::vector<double> times;
  for (int row : chart.surface->RowsInView()) {
    // Rows are counted from 1; rows past the known times add none.
    if (row <= static_cast<int>(all.size())) times.push_back(all[row - 1]);
  }
  return PictureTitle(what, files, times);
}

}  // namespace viewer
