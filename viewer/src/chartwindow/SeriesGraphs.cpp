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
constexpr char kBucketStep[] = "bucketStep";  // the keys a bar of the band spans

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

// The band's bars for the line's points from `from` on: each sample's lowest and highest record
// about its value, none where the line breaks (the line's point without a value there).
QVector<QCPErrorBarsData> BandBars(const SeriesSamples& samples, const BucketBand& band,
                                   size_t from) {
  QVector<QCPErrorBarsData> bars;
  bars.reserve(static_cast<qsizetype>(samples.Size() - std::min(from, samples.Size())));
  auto nextBreak = std::lower_bound(samples.breaks.begin(), samples.breaks.end(), from);
  for (size_t i = from; i < samples.Size(); ++i) {
    if (nextBreak != samples.breaks.end() && *nextBreak == i) {
      if (i > 0) bars.append(QCPErrorBarsData(0, 0));
      ++nextBreak;
    }
    bars.append(
        QCPErrorBarsData(samples.values[i] - band.lows[i], band.highs[i] - samples.values[i]));
  }
  return bars;
}

// The colour over white at the given strength, opaque: bars drawn over one another in a dense
// band stay the band's one colour.
QColor OverWhite(QColor colour, int alpha) {
  const auto blend = [alpha](int c) { return 255 + (c - 255) * alpha / 255; };
  return QColor(blend(colour.red()), blend(colour.green()), blend(colour.blue()));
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
      band_(new QCPErrorBars(keys, values)) {
  line_->setPen(QPen(colour, 1));
  points_->setLineStyle(QCPGraph::lsNone);
  points_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, kPointSize));
  QColor pale = colour;
  pale.setAlpha(kRangeAlpha);
  ranges_->setDataPlottable(points_);
  ranges_->setPen(QPen(pale, 1));
  ranges_->setWhiskerWidth(kPointSize);
  ranges_->setSelectable(QCP::stNone);
  // The band is a bar a bucket, not a filled polygon: a polygon of thousands of buckets, or of
  // many short passes, took up to a quarter of a second a replot; bars cost a line each.
  band_->setDataPlottable(line_);
  band_->setPen(QPen(OverWhite(colour, kBandAlpha), 1, Qt::SolidLine, Qt::FlatCap));
  band_->setWhiskerWidth(0);
  band_->setSymbolGap(0);
  band_->setSelectable(QCP::stNone);
  band_->setLayer("grid");  // behind every line
  // Each bar as wide as its bucket at the view's scale, so that buckets side by side read as one
  // band and an empty bucket as a gap.
  QCPErrorBars* band = band_;
  QObject::connect(plot_, &QCustomPlot::beforeReplot, band, [band] {
    const double step = band->property(kBucketStep).toDouble();
    if (!band->visible() || !(step > 0)) return;
    const QCPAxis* keys = band->keyAxis();
    const double width = std::fabs(keys->coordToPixel(step) - keys->coordToPixel(0));
    QPen pen = band->pen();
    pen.setWidthF(std::clamp(width, 1.0, 4096.0));
    band->setPen(pen);
  });
}

QColor SeriesGraphs::Colour() const { return line_->pen().color(); }

void SeriesGraphs::Remove() {
  plot_->removePlottable(ranges_);
  plot_->removePlottable(band_);
  for (QCPGraph* graph : {line_, points_}) plot_->removeGraph(graph);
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
  // The bars run in step with the line's points, breaks included.
  QSharedPointer<QCPErrorBarsDataContainer> bars = band_->data();
  if (!banded) {
    bars->clear();
  } else {
    const QVector<QCPErrorBarsData> added = BandBars(samples, band, at);
    bars->resize(at == 0 ? 0 : line_->data()->size() - static_cast<int>(added.size()));
    bars->append(added);
  }
  band_->setVisible(banded);
  band_->setProperty(kBucketStep, samples.step);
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
