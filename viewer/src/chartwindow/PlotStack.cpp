#include "PlotStack.h"

#include <algorithm>

#include "SeriesColours.h"
#include "viewer/TextConversion.h"
#include "viewer/chartwindow/ChartKeys.h"

namespace viewer {
namespace {

constexpr double kValueMargin = 0.05;  // of the values' spread, above and below
const QColor kDropTarget(0, 114, 178, 28);
constexpr double kNarrowest = 0.001;  // a stretch factor that leaves a section its least size
constexpr int kLegendRows = 4;
constexpr int kLegendGap = 6;  // pixels between the right axis and the legend

QCPAxis* KeyAxis(const PlotStack::Plot& plot) { return plot.rect->axis(QCPAxis::atBottom); }

// The graph's points for samples from.., with a point without a value between two passes.
QVector<QCPGraphData> GraphData(const SeriesSamples& samples, size_t from) {
  QVector<QCPGraphData> data;
  data.reserve(static_cast<qsizetype>(samples.Size() - from));
  auto nextBreak = std::lower_bound(samples.breaks.begin(), samples.breaks.end(), from);
  for (size_t i = from; i < samples.Size(); ++i) {
    if (nextBreak != samples.breaks.end() && *nextBreak == i) {
      data.append({(samples.keys[i - 1] + samples.keys[i]) / 2, qQNaN()});
      ++nextBreak;
    }
    data.append({samples.keys[i], samples.values[i]});
  }
  return data;
}

void SetGraphData(QCPGraph* graph, const SeriesSamples& samples) {
  graph->data()->set(GraphData(samples, 0), samples.keysAscend);
}

// Samples from.. changed (those before stay): the graph keeps its points up to there.
void ExtendGraphData(QCPGraph* graph, const SeriesSamples& samples, size_t from) {
  if (from == 0 || !samples.keysAscend) {
    SetGraphData(graph, samples);
    return;
  }
  graph->data()->removeAfter(samples.keys[from - 1]);
  graph->data()->add(GraphData(samples, from), true);
}

QString UnitsOf(const std::vector<PlotStack::Series>& series, bool right) {
  QStringList units;
  for (const PlotStack::Series& s : series) {
    const QString& unit = s.source.unit;
    if (s.OnRightAxis() == right && !unit.isEmpty() && !units.contains(unit)) units << unit;
  }
  return units.join(", ");
}

StatisticsSums SumsOf(const SeriesSamples& samples) {
  StatisticsSums sums;
  sums.Add(samples, 0, samples.Size());
  return sums;
}

}  // namespace

bool PlotStack::Series::Covers(double lower, double upper) const {
  if (samples.Size() == 0) return true;
  if (!samples.keysAscend) return false;
  return lower <= samples.keys.front() && upper >= samples.keys.back();
}

QString PlotStack::Series::Name() const { return source.Title(); }

bool PlotStack::Series::OnRightAxis() const {
  return graph->valueAxis()->axisType() == QCPAxis::atRight;
}

PlotStack::PlotStack(QCustomPlot* plot)
    : QObject(plot), plot_(plot), margins_(new QCPMarginGroup(plot)) {
  plot_->plotLayout()->clear();
  plot_->setAutoAddPlottableToLegend(false);
  // Data in 1 px pens without antialiasing keeps six plots of 50,000 points fast. Qt draws such
  // a polyline faster than QCustomPlot's fast-polyline path, which draws it a segment at a time
  // (measured: 10 ms against 14 ms a zoom step).
  plot_->setNotAntialiasedElements(QCP::aePlottables);
  plot_->setPlottingHint(QCP::phFastPolylines, false);
  plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  connect(plot_, &QCustomPlot::mouseWheel, this, [this](QWheelEvent* event) {
    // The wheel zooms the keys; with Ctrl the values of the plot under the mouse.
    const Qt::Orientation zoom =
        event->modifiers() & Qt::ControlModifier ? Qt::Vertical : Qt::Horizontal;
    for (const Plot& p : plots_) p.rect->setRangeZoom(zoom);
  });
}

int PlotStack::PlotAt(QPointF position) const {
  // A plot's row: its axes and its legend beside them.
  for (size_t i = 0; i < plots_.size(); ++i) {
    const QRect row = plots_[i].rect->outerRect();
    if (position.y() >= row.top() && position.y() <= row.bottom() && position.x() >= 0 &&
        position.x() < plot_->width()) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void PlotStack::SetupRect(QCPAxisRect* rect) {
  rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins_);
  QCPAxis* keys = rect->axis(QCPAxis::atBottom);
  ShowKeyScaleOn(keys, ShownScale(), false);
  rect->setRangeDrag(Qt::Horizontal);
  rect->setRangeZoom(Qt::Horizontal);
  rect->setRangeDragAxes({keys}, {});
  rect->setRangeZoomAxes({keys}, {rect->axis(QCPAxis::atLeft), rect->axis(QCPAxis::atRight)});
  connect(keys, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          [this, keys](const QCPRange& range) { KeyAxisMoved(keys, range); });
  for (QCPAxis* values : {rect->axis(QCPAxis::atLeft), rect->axis(QCPAxis::atRight)}) {
    connect(values, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this, values] { ValueAxisMoved(values); });
  }
}

int PlotStack::AddPlot() {
  emit aboutToChange();
  auto* rect = new QCPAxisRect(plot_);
  plot_->plotLayout()->addElement(PlotCount(), 0, rect);
  // The legend stands beside its plot, at the top, where it hides no data and no cursor label;
  // the legends share a column, so every plot keeps the same width.
  auto* side = new QCPLayoutGrid;
  plot_->plotLayout()->addElement(PlotCount(), 1, side);
  plot_->plotLayout()->setColumnStretchFactors({1, kNarrowest});
  auto* legend = new QCPLegend;
  side->addElement(0, 0, legend);
  side->addElement(1, 0, new QCPLayoutElement(plot_));  // the height the legend leaves
  side->setRowStretchFactors({kNarrowest, 1});
  side->setMargins(QMargins(kLegendGap, 0, 0, 0));
  legend->setLayer("legend");
  legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
  legend->setWrap(kLegendRows);  // more entries start another column
  legend->setBrush(Qt::white);
  legend->setBorderPen(QPen(QColor(190, 190, 190)));
  legend->setVisible(false);
  ++fitting_;
  if (!plots_.empty()) rect->axis(QCPAxis::atBottom)->setRange(KeyRange());
  --fitting_;
  SetupRect(rect);
  plots_.push_back({rect, legend, {}});
  UpdateAxes();
  emit changed();
  return PlotCount() - 1;
}

void PlotStack::RemovePlot(int plot) {
  if (plot < 0 || plot >= PlotCount()) return;
  emit aboutToChange();
  for (const Series& s : plots_[plot].series) plot_->removeGraph(s.graph);
  plot_->plotLayout()->remove(plots_[plot].legend->layout());
  plot_->plotLayout()->remove(plots_[plot].rect);
  plot_->plotLayout()->simplify();
  plots_.erase(plots_.begin() + plot);
  UpdateAxes();
  emit changed();
}

void PlotStack::RemoveAll() {
  while (!plots_.empty()) RemovePlot(PlotCount() - 1);
  keysZoomed_ = false;
}

QCPAxis* PlotStack::ValueAxisFor(const Plot& plot, const SeriesSource& source) const {
  // One unit a side: a field joins the side that shows its unit, else the left while it is
  // empty, else the right, whose label then lists every unit it carries.
  QStringList left, right;
  for (const Series& s : plot.series) (s.OnRightAxis() ? right : left) << s.source.unit;
  const QString& unit = source.unit;
  const bool onRight = !left.contains(unit) && (right.contains(unit) || !left.isEmpty());
  return plot.rect->axis(onRight ? QCPAxis::atRight : QCPAxis::atLeft);
}

QList<QColor> PlotStack::ColoursInUse() const {
  QList<QColor> colours;
  for (const Plot& p : plots_) {
    for (const Series& s : p.series) colours << s.graph->pen().color();
  }
  return colours;
}

void PlotStack::AddSeries(int plot, const SeriesSource& source, SeriesSamples samples,
                          QColor colour) {
  if (plot < 0 || plot >= PlotCount()) return;
  emit aboutToChange();
  Plot& p = plots_[plot];
  QCPGraph* graph = plot_->addGraph(KeyAxis(p), ValueAxisFor(p, source));
  graph->setPen(QPen(colour.isValid() ? colour : FreeSeriesColour(ColoursInUse()), 1));
  SetGraphData(graph, samples);
  StatisticsSums all = SumsOf(samples);
  p.series.push_back({source, std::move(samples), graph, all});
  graph->setName(p.series.back().Name());
  graph->addToLegend(p.legend);
  UpdateAxes();
  if (keysZoomed_) {
    FitValues();
  } else {
    FitKeys();
  }
  emit changed();
}

void PlotStack::RemoveSeries(int plot, int series) {
  if (plot < 0 || plot >= PlotCount() || series < 0 ||
      series >= static_cast<int>(plots_[plot].series.size())) {
    return;
  }
  emit aboutToChange();
  Plot& p = plots_[plot];
  p.series[series].graph->removeFromLegend(p.legend);
  plot_->removeGraph(p.series[series].graph);
  p.series.erase(p.series.begin() + series);
  UpdateAxes();
  FitValues();
  emit changed();
}

void PlotStack::ReplaceSamples(const std::function<SeriesSamples(const SeriesSource&)>& read) {
  for (Plot& p : plots_) {
    for (Series& s : p.series) {
      s.samples = read(s.source);
      s.all = SumsOf(s.samples);
      SetGraphData(s.graph, s.samples);
    }
  }
  ShowKeyScale();
  if (keysZoomed_) {
    FitValues();
  } else {
    FitKeys();
  }
  plot_->replot();
  emit changed();
}

void PlotStack::SetKeyScale(KeyScale scale,
                            const std::function<SeriesSamples(const SeriesSource&)>& read) {
  if (scale == scale_) return;
  scale_ = scale;
  keysZoomed_ = false;
  UpdateAxes();
  ReplaceSamples(read);
}

void PlotStack::ExtendSamples(
    const std::function<std::optional<size_t>(const SeriesSource&, SeriesSamples&)>& extend) {
  bool drawn = false;
  for (Plot& p : plots_) {
    for (Series& s : p.series) {
      const size_t before = s.samples.Size();
      const std::optional<size_t> from = extend(s.source, s.samples);
      if (from && *from == s.samples.Size()) continue;  // nothing of it changed
      ExtendGraphData(s.graph, s.samples, from.value_or(0));
      if (from && *from >= before) {
        s.all.Add(s.samples, before, s.samples.Size());  // only added
      } else {
        s.all = SumsOf(s.samples);
      }
      drawn = true;
    }
  }
  if (!drawn) return;
  if (keysZoomed_) {
    FitValues();
  } else {
    FitKeys();
  }
  plot_->replot(QCustomPlot::rpQueuedReplot);
  emit samplesExtended();
}

KeyScale PlotStack::ShownScale() const {
  // Without a single sample there is no time to show: "1970-01-01" would only mislead.
  const bool anySample = std::any_of(plots_.begin(), plots_.end(), [](const Plot& p) {
    return std::any_of(p.series.begin(), p.series.end(),
                       [](const Series& s) { return s.samples.Size() > 0; });
  });
  return anySample ? scale_ : KeyScale::Records;
}

QCPRange PlotStack::KeyRange() const {
  return plots_.empty() ? QCPRange() : KeyAxis(plots_.front())->range();
}

void PlotStack::SetKeyRange(QCPRange range) {
  if (plots_.empty()) return;
  KeyAxis(plots_.front())->setRange(range);
  keysZoomed_ = true;
}

void PlotStack::SetValueRange(int plot, bool right, QCPRange range) {
  if (plot < 0 || plot >= PlotCount()) return;
  plots_[plot].rect->axis(right ? QCPAxis::atRight : QCPAxis::atLeft)->setRange(range);
  (right ? plots_[plot].values2Zoomed : plots_[plot].valuesZoomed) = true;
}

void PlotStack::ShowAll() {
  for (Plot& p : plots_) p.valuesZoomed = p.values2Zoomed = false;
  keysZoomed_ = false;
  FitKeys();
  FitValues();
  plot_->replot();
}

void PlotStack::HighlightPlot(int plot) {
  if (plot == highlighted_) return;
  highlighted_ = plot;
  for (int i = 0; i < PlotCount(); ++i) {
    plots_[i].rect->setBackground(i == plot ? QBrush(kDropTarget) : QBrush(Qt::NoBrush));
  }
  plot_->replot();
}

void PlotStack::KeyAxisMoved(QCPAxis* axis, const QCPRange& range) {
  if (syncing_) return;
  syncing_ = true;
  for (const Plot& p : plots_) {
    if (KeyAxis(p) != axis) KeyAxis(p)->setRange(range);
  }
  syncing_ = false;
  if (fitting_ == 0) keysZoomed_ = true;
  FitValues();
  emit keyRangeChanged();
}

void PlotStack::ValueAxisMoved(QCPAxis* axis) {
  if (fitting_ > 0) return;
  for (Plot& p : plots_) {
    if (p.rect->axis(QCPAxis::atLeft) == axis) p.valuesZoomed = true;
    if (p.rect->axis(QCPAxis::atRight) == axis) p.values2Zoomed = true;
  }
}

void PlotStack::FitKeys() {
  bool found = false;
  QCPRange keys;
  for (const Plot& p : plots_) {
    for (const Series& s : p.series) {
      bool has = false;
      const QCPRange range = s.graph->getKeyRange(has);
      if (!has) continue;
      keys = found ? QCPRange(std::min(keys.lower, range.lower), std::max(keys.upper, range.upper))
                   : range;
      found = true;
    }
  }
  if (!found) keys = QCPRange(0, 1);
  if (keys.size() == 0) keys = QCPRange(keys.lower - 0.5, keys.upper + 0.5);
  ++fitting_;
  if (!plots_.empty()) {
    KeyAxis(plots_.front())->setRange(keys);
    FitValues();  // also when the keys have not moved
  }
  --fitting_;
}

void PlotStack::FitValues() {
  ++fitting_;
  const QCPRange inView = KeyRange();
  for (const Plot& p : plots_) {
    for (const bool right : {false, true}) {
      if (right ? p.values2Zoomed : p.valuesZoomed) continue;
      bool found = false;
      QCPRange values;
      for (const Series& s : p.series) {
        // A view of every sample takes the range kept with the series' sums.
        bool has = s.all.count > 0;
        QCPRange range = s.Covers(inView.lower, inView.upper)
                             ? QCPRange(s.all.minimum, s.all.maximum)
                             : s.graph->getValueRange(has, QCP::sdBoth, inView);
        if (const auto extent = valueExtent_ ? valueExtent_(s.source, inView) : std::nullopt) {
          range = has ? QCPRange(std::min(range.lower, extent->lower),
                                 std::max(range.upper, extent->upper))
                      : *extent;
          has = true;
        }
        if (!has || s.OnRightAxis() != right) continue;
        values = found ? QCPRange(std::min(values.lower, range.lower),
                                  std::max(values.upper, range.upper))
                       : range;
        found = true;
      }
      if (!found) continue;
      const double margin = values.size() > 0
                                ? values.size() * kValueMargin
                                : std::max(1.0, std::abs(values.lower) * kValueMargin);
      p.rect->axis(right ? QCPAxis::atRight : QCPAxis::atLeft)
          ->setRange(values.lower - margin, values.upper + margin);
    }
  }
  --fitting_;
}

void PlotStack::ShowKeyScale() {
  const KeyScale shown = ShownScale();
  for (int i = 0; i < PlotCount(); ++i) {
    ShowKeyScaleOn(KeyAxis(plots_[i]), shown, i == PlotCount() - 1);
  }
}

void PlotStack::UpdateAxes() {
  ShowKeyScale();
  for (int i = 0; i < PlotCount(); ++i) {
    const Plot& p = plots_[i];
    const bool bottom = i == PlotCount() - 1;
    KeyAxis(p)->setTickLabels(bottom);
    p.rect->axis(QCPAxis::atLeft)->setLabel(UnitsOf(p.series, false));
    QCPAxis* right = p.rect->axis(QCPAxis::atRight);
    right->setVisible(std::any_of(p.series.begin(), p.series.end(),
                                  [](const Series& s) { return s.OnRightAxis(); }));
    right->setTickLabels(true);
    right->setLabel(UnitsOf(p.series, true));
    p.legend->setVisible(!p.series.empty());
  }
  plot_->replot();
}

}  // namespace viewer
