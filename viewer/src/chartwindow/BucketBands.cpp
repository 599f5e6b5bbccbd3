/*
 * Draws a pale minimum-to-maximum band under each plotted series that bandOf_ has a band for. Each
 * band is two edge graphs, with the high edge filled down to the low one. The same bands widen any
 * value axis that fits its data. Band graphs hang on the plots' axes, so they are removed when the
 * plot stack is about to change and drawn again after it changed.
 */
#include "BucketBands.h"

#include <qcustomplot.h>

#include <algorithm>

#include "ArchiveSeries.h"
#include "PlotStack.h"

namespace viewer {
namespace {

constexpr int kBandAlpha = 60;

// One edge of the band, broken where the series breaks.
QVector<QCPGraphData> EdgeData(const BucketBand& band, const std::vector<double>& values) {
  QVector<QCPGraphData> data;
  // One point per value, plus one NaN point per break.
  data.reserve(static_cast<qsizetype>(values.size() + band.breaks.size()));
  auto nextBreak = band.breaks.begin();
  for (size_t i = 0; i < values.size(); ++i) {
    if (nextBreak != band.breaks.end() && *nextBreak == i) {
      // A NaN point midway between the keys on either side of a break makes QCustomPlot leave a
      // gap. Keys 30 and 150 around a break at index 1 give a NaN at 90. A break index must be
      // above 0, because keys[i - 1] is read.
      data.append({(band.keys[i - 1] + band.keys[i]) / 2, qQNaN()});
      ++nextBreak;
    }
    data.append({band.keys[i], values[i]});
  }
  return data;
}

}  // namespace

BucketBands::BucketBands(PlotStack& stack, BandOf bandOf)
    : QObject(&stack), stack_(stack), bandOf_(std::move(bandOf)) {
  // Band graphs sit on the plots' axes: they go before a plot does.
  connect(&stack_, &PlotStack::aboutToChange, this, &BucketBands::Remove);
  connect(&stack_, &PlotStack::changed, this, &BucketBands::Draw);
  // Value axes that fit their data take the bands in.
  stack_.SetValueExtent(
      [this](const SeriesSource& source, const QCPRange& keys) -> std::optional<QCPRange> {
        const BucketBand* band = bandOf_(source);
        if (band == nullptr) return std::nullopt;
        // Both binary searches need ascending band keys. With keys 30, 90 and 150 and a view from
        // 60 to 200, indexes 1 and 2 are taken: the least of their lows and the greatest of their
        // highs.
        const auto first = std::lower_bound(band->keys.begin(), band->keys.end(), keys.lower);
        const auto last = std::upper_bound(first, band->keys.end(), keys.upper);
        // When no bucket middle lies inside the view, no band extent is given.
        if (first == last) return std::nullopt;
        const auto from = static_cast<size_t>(first - band->keys.begin());
        const auto to = static_cast<size_t>(last - band->keys.begin());
        return QCPRange(*std::min_element(band->lows.begin() + static_cast<long>(from),
                                          band->lows.begin() + static_cast<long>(to)),
                        *std::max_element(band->highs.begin() + static_cast<long>(from),
                                          band->highs.begin() + static_cast<long>(to)));
      });
}

void BucketBands::Remove() {
  for (QCPGraph* graph : graphs_) stack_.Widget()->removeGraph(graph);
  graphs_.clear();
}

void BucketBands::Draw() {
  // Old edges go first, so calling Draw again never doubles a band.
  Remove();
  for (const PlotStack::Plot& plot : stack_.Plots()) {
    for (const PlotStack::Series& series : plot.series) {
      const BucketBand* band = bandOf_(series.source);
      if (band == nullptr) continue;
      QCustomPlot* widget = stack_.Widget();
      QCPGraph* low = widget->addGraph(series.graph->keyAxis(), series.graph->valueAxis());
      QCPGraph* high = widget->addGraph(series.graph->keyAxis(), series.graph->valueAxis());
      QColor fill = series.graph->pen().color();
      // Alpha 60 of 255 keeps the band pale in the line's own colour.
      fill.setAlpha(kBandAlpha);
      for (QCPGraph* edge : {low, high}) {
        edge->setLayer("grid");  // behind every line
        edge->setPen(Qt::NoPen);
        edge->setSelectable(QCP::stNone);
      }
      low->data()->set(EdgeData(*band, band->lows), true);
      high->data()->set(EdgeData(*band, band->highs), true);
      high->setBrush(fill);
      // The brush on the high edge fills down to the low edge, and that fill is the band.
      high->setChannelFillGraph(low);
      graphs_.push_back(low);
      graphs_.push_back(high);
    }
  }
  // A queued replot merges with other replots asked for in the same event-loop pass.
  stack_.Widget()->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace viewer
