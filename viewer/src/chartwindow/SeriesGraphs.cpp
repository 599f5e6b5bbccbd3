#include "SeriesGraphs.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "viewer/chartwindow/SeriesSource.h"

namespace viewer {
namespace {

constexpr int kBandAlpha = 60;
constexpr int kRangeAlpha = 150;
constexpr double kPointSize = 5;

// Points from `from` on, with a point without a value where the line breaks.
QVector<QCPGraphData> LineData(const SeriesSamples& samples, const std::vector<double>& values,
                               size_t from) {
  QVector<QCPGraphData> data;
  data.reserve(static_cast<qsizetype>(samples.Size() - std::min(from, samples.Size())));
  auto nextBreak = std::lower_bound(samples.breaks.begin(), samples.breaks.end(), from);
  for (size_t i = from; i < samples.Size(); ++i) {
    if (nextBreak != samples.breaks.end() && *nextBreak == i) {
      if (i > 0) data.append({(samples.keys[i - 1] + samples.keys[i]) / 2, qQNaN()});
      ++nextBreak;
    }
    data.append({samples.keys[i], values[i]});
  }
  return data;
}

// Whether sample i has a value and no neighbour its line reaches: a line through it alone is
// drawn as nothing.
bool Alone(const SeriesSamples& samples, size_t i) {
  if (std::isnan(samples.values[i])) return false;
  const auto breaksBefore = [&](size_t k) {
    return std::binary_search(samples.breaks.begin(), samples.breaks.end(), k);
  };
  const bool before = i > 0 && !breaksBefore(i) && !std::isnan(samples.values[i - 1]);
  const bool after =
      i + 1 < samples.Size() && !breaksBefore(i + 1) && !std::isnan(samples.values[i + 1]);
  return !before && !after;
}

// A graph without a name: only the line, which the legend shows, is named after its series.
QCPGraph* Graph(QCustomPlot* plot, QCPAxis* keys, QCPAxis* values) {
  QCPGraph* graph = plot->addGraph(keys, values);
  graph->setName({});
  graph->setSelectable(QCP::stNone);
  return graph;
}

}  // namespace

SeriesGraphs::SeriesGraphs(QCustomPlot* plot, QCPAxis* keys, QCPAxis* values, QColor colour)
    : plot_(plot),
      line_(Graph(plot, keys, values)),
      points_(Graph(plot, keys, values)),
      ranges_(new QCPErrorBars(keys, values)),
      low_(Graph(plot, keys, values)),
      high_(Graph(plot, keys, values)) {
  line_->setPen(QPen(colour, 1));
  points_->setLineStyle(QCPGraph::lsNone);
  points_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, kPointSize));
  QColor pale = colour;
  pale.setAlpha(kRangeAlpha);
  ranges_->setDataPlottable(points_);
  ranges_->setPen(QPen(pale, 1));
  ranges_->setWhiskerWidth(kPointSize);
  ranges_->setSelectable(QCP::stNone);
  pale.setAlpha(kBandAlpha);
  for (QCPGraph* edge : {low_, high_}) {
    edge->setLayer("grid");  // behind every line
    edge->setPen(Qt::NoPen);
  }
  high_->setBrush(pale);
  high_->setChannelFillGraph(low_);
}

QColor SeriesGraphs::Colour() const { return line_->pen().color(); }

void SeriesGraphs::Remove() {
  plot_->removePlottable(ranges_);
  for (QCPGraph* graph : {line_, points_, low_, high_}) plot_->removeGraph(graph);
}

void SeriesGraphs::Draw(const SeriesSource& source, std::optional<size_t> from) {
  const SeriesSamples& samples = source.Samples();
  const BucketBand& band = source.Band();
  const bool banded = band.lows.size() == samples.Size() && !band.Empty();
  // Samples before `at` stay where they stand; the one just before may no longer be alone.
  const size_t at = from && samples.keysAscend && *from <= samples.Size() ? *from : 0;
  const size_t first = at > 0 ? at - 1 : 0;
  const auto keep = [&](QCPGraph* graph, const std::vector<double>& values, size_t at) {
    if (at == 0) {
      graph->data()->set(LineData(samples, values, 0), samples.keysAscend);
    } else {
      graph->data()->removeAfter(samples.keys[at - 1]);
      graph->data()->add(LineData(samples, values, at), true);
    }
  };
  keep(line_, samples.values, at);
  if (banded) {
    keep(low_, band.lows, at);
    keep(high_, band.highs, at);
  } else {
    low_->data()->clear();
    high_->data()->clear();
  }
  QSharedPointer<QCPErrorBarsDataContainer> ranges = ranges_->data();
  if (first == 0) {
    points_->data()->clear();
    ranges->clear();
  } else {
    // The points and their bars run in step: cut both after the last kept point.
    points_->data()->removeAfter(samples.keys[first - 1]);
    ranges->resize(points_->data()->size());
  }
  QVector<double> keys, values;
  for (size_t i = first; i < samples.Size(); ++i) {
    if (!Alone(samples, i)) continue;
    keys.append(samples.keys[i]);
    values.append(samples.values[i]);
    ranges->append(banded ? QCPErrorBarsData(samples.values[i] - band.lows[i],
                                             band.highs[i] - samples.values[i])
                          : QCPErrorBarsData(0, 0));
  }
  points_->addData(keys, values, true);
  ranges_->setVisible(banded);
}

}  // namespace viewer
