#include <qcustomplot.h>

#include <algorithm>
#include <utility>

#include "CategoryTicker.h"
#include "SlidingView.h"
#include "viewer/QcpChartSurface.h"

// What a followed log's new records do to a chart: rows replaced from the first that changed,
// drawn without rebuilding the rest where they stand at their numbers, and the user's view kept.
namespace viewer {

void QcpChartSurface::ReplaceRowsFrom(int firstRow, ChartGrid tail, std::vector<std::string> labels,
                                      std::vector<DayRun> days) {
  const ChartView before = view_->Capture(WholeKeys());
  firstRow = std::clamp(firstRow, 1, Rows() + 1);
  if (grid_.series.size() != tail.series.size()) {
    // Another shape of grid: nothing to keep of the old one.
    grid_.series.assign(tail.series.size(), std::vector<double>(firstRow - 1, 0.0));
  }
  for (size_t k = 0; k < grid_.series.size(); ++k) {
    std::vector<double>& values = grid_.series[k];
    values.resize(firstRow - 1);
    values.insert(values.end(), tail.series[k].begin(), tail.series[k].end());
  }
  ticker_->Resize(firstRow - 1);
  ticker_->Resize(grid_.Rows());
  for (size_t i = 0; i < labels.size(); ++i) {
    ticker_->SetLabel(firstRow + static_cast<int>(i), QString::fromStdString(labels[i]));
  }
  ticker_->SetDaysFrom(firstRow, days);
  rebuilding_ = true;
  AskSources(true);  // rows taken from the tables just now
  ShowKeyAxis();
  // Rows at their times, or marked ones, stand and look as all rows together decide.
  const bool marked =
      !marks_.lines.empty() || !marks_.colouredRows.empty() || !marks_.shaded.empty();
  if (keys_.OnTime() || marked || std::exchange(shifted_, false)) {
    BuildPlottables();
  } else {
    RedrawRowsFrom(firstRow);
  }
  view_->Place(before, WholeKeys(), Rows() > 0, [this] { ResetView(); });
  rebuilding_ = false;
  MatchBarsToZoom();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void QcpChartSurface::DropFirstRows(int n) {
  n = std::clamp(n, 0, Rows());
  if (n == 0) return;
  for (std::vector<double>& values : grid_.series) values.erase(values.begin(), values.begin() + n);
  ticker_->DropFirst(n);
  shifted_ = true;
}

void QcpChartSurface::LabelRowsFromLast() {
  ticker_->SetRule([this](int row) { return QString::number(row - Rows()); });
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

ChartView QcpChartSurface::View() const { return view_->Capture(WholeKeys()); }

void QcpChartSurface::RestoreView(const ChartView& view) {
  rebuilding_ = true;
  view_->Place(view, WholeKeys(), Rows() > 0, [this] { ResetView(); });
  rebuilding_ = false;
  MatchBarsToZoom();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void QcpChartSurface::SetFollowing(bool following) {
  view_->SetFollowing(following);
  view_->UpdateMark(WholeKeys(), Rows() > 0);
}

bool QcpChartSurface::FollowMarkAt(QPoint position) const { return view_->MarkAt(position); }

void QcpChartSurface::ShowNewest() {
  view_->ShowNewest(WholeKeys(), Rows() > 0, [this] { ResetView(); });
}

void QcpChartSurface::RedrawRowsFrom(int firstRow) {
  const int rows = grid_.Rows();
  const auto seriesCount = static_cast<int>(grid_.series.size());
  // Bars lose their outline past a number of rows: a change of look is drawn anew as a whole.
  const bool sameLook = plot_->plottableCount() == seriesCount &&
                        (rows > kBarsWithoutEdges) == (firstRow - 1 > kBarsWithoutEdges);
  if (!sameLook) {
    BuildPlottables();
    return;
  }
  QVector<double> keys;
  for (int r = firstRow; r <= rows; ++r) keys.append(r);
  for (int k = 0; k < seriesCount; ++k) {
    const std::vector<double>& series = grid_.series[k];
    const QVector<double> values(series.begin() + (firstRow - 1), series.end());
    if (auto* graph = qobject_cast<QCPGraph*>(plot_->plottable(k))) {
      graph->data()->removeAfter(firstRow - 0.5);
      graph->addData(keys, values, true);
    } else if (auto* bars = qobject_cast<QCPBars*>(plot_->plottable(k))) {
      bars->data()->removeAfter(firstRow - 0.5);
      bars->addData(keys, values, true);
    }
  }
}

}  // namespace viewer
