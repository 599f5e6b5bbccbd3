#include "viewer/QcpChartSurface.h"

#include <qcustomplot.h>

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace viewer {

// Ticks and labels at rows 1, 1 + step, 1 + 2 step ... of the visible range.
class CategoryTicker : public QCPAxisTicker {
 public:
  explicit CategoryTicker(QcpChartSurface* surface) : surface_(surface) {}
  std::vector<QString> labels;
  int step = 1;

 protected:
  // Asked at every layout, for every way of drawing (screen, pixmap, print).
  double getTickStep(const QCPRange& /*range*/) override {
    surface_->PrepareCategoryAxis();
    return step;
  }
  int getSubTickCount(double /*tickStep*/) override { return 0; }
  QString getTickLabel(double tick, const QLocale& /*locale*/, QChar /*format*/,
                       int /*precision*/) override {
    const long row = std::lround(tick);
    return row >= 1 && row <= static_cast<long>(labels.size()) ? labels[row - 1] : QString();
  }
  QVector<double> createTickVector(double /*tickStep*/, const QCPRange& range) override {
    QVector<double> ticks;
    const double last = std::min(range.upper, static_cast<double>(labels.size()));
    double row = 1.0 + step * std::max(0.0, std::ceil((range.lower - 1.0) / step));
    for (; row <= last; row += step) ticks.append(row);
    return ticks;
  }

 private:
  QcpChartSurface* surface_;
};

namespace {

constexpr Rgb kDefaultColour{70, 130, 180};
constexpr int kBarsWithoutEdges = 200;  // above this many rows bars touch and need no outline

QColor ToQColor(Rgb c) { return QColor(c.red, c.green, c.blue); }

}  // namespace

QcpChartSurface::QcpChartSurface(QCustomPlot* plot)
    : plot_(plot), ticker_(new CategoryTicker(this)) {
  plot_->xAxis->setTicker(ticker_);
  plot_->xAxis->grid()->setVisible(false);
  plot_->setNotAntialiasedElements(QCP::aePlottables);
  plot_->setPlottingHint(QCP::phFastPolylines, true);
  plot_->legend->setVisible(false);
  plot_->legend->setFillOrder(QCPLegend::foColumnsFirst);
  plot_->legend->setWrap(3);
  plot_->legend->setBorderPen(Qt::NoPen);
  Rebuild();
  connections_[0] =
      QObject::connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), plot_,
                       [this] { MatchBarsToZoom(); });
  connections_[1] =
      QObject::connect(plot_, &QCustomPlot::beforeReplot, plot_, [this] { KeepRightMargin(); });
}

QcpChartSurface::~QcpChartSurface() {
  // The plot may outlive this surface; give it a plain ticker that knows nothing of us.
  for (const QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
  plot_->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
}

void QcpChartSurface::SetChartType(ChartType type) {
  if (type == type_) return;
  type_ = type;
  Rebuild();
}

void QcpChartSurface::SetSeriesCount(int count) {
  colours_.resize(std::max(0, count));
  legends_.resize(std::max(0, count));
}

void QcpChartSurface::SetRowCount(int /*count*/) {
  // The grid given to SetData decides the rows; nothing is drawn until then.
}

void QcpChartSurface::SetSeriesType(ChartType type) { SetChartType(type); }

void QcpChartSurface::SetSeriesColour(int series, Rgb colour) {
  if (series < 1) return;
  if (static_cast<size_t>(series) > colours_.size()) colours_.resize(series);
  colours_[series - 1] = colour;
}

void QcpChartSurface::SetSeriesLegend(int series, const std::string& text) {
  if (series < 1) return;
  if (static_cast<size_t>(series) > legends_.size()) legends_.resize(series);
  legends_[series - 1] = QString::fromStdString(text);
}

void QcpChartSurface::SetCategoryScale(CategoryScale scale) {
  scale_ = scale;
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void QcpChartSurface::SetData(ChartGrid grid) {
  grid_ = std::move(grid);
  ticker_->labels.assign(grid_.Rows(), QString());
  Rebuild();
}

void QcpChartSurface::SetRowLabel(int row, const std::string& text) {
  if (row < 1 || row > static_cast<int>(ticker_->labels.size())) return;
  ticker_->labels[row - 1] = QString::fromStdString(text);
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

QString QcpChartSurface::RowLabel(int row) const {
  return row >= 1 && row <= static_cast<int>(ticker_->labels.size()) ? ticker_->labels[row - 1]
                                                                     : QString();
}

int QcpChartSurface::LabelStep() const { return ticker_->step; }

QString QcpChartSurface::SeriesLegend(int series) const {
  return series >= 1 && static_cast<size_t>(series) <= legends_.size() ? legends_[series - 1]
                                                                       : QString();
}

void QcpChartSurface::ReserveRightEdge(int pixels) {
  reservedRight_ = pixels;
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void QcpChartSurface::KeepRightMargin() {
  const auto& labels = ticker_->labels;
  const int halfLabel =
      labels.empty()
          ? 0
          : QFontMetrics(plot_->xAxis->tickLabelFont()).horizontalAdvance(labels.back()) / 2 + 2;
  const int right = std::max(reservedRight_, halfLabel);
  QCPAxisRect* rect = plot_->axisRect();
  if (rect->minimumMargins().right() != right) rect->setMinimumMargins(QMargins(0, 0, right, 0));
}

int QcpChartSurface::BarPixels() const {
  const int laidOut = plot_->axisRect()->width();
  return laidOut > 50 ? laidOut : std::max(50, plot_->width() - 70);
}

Rgb QcpChartSurface::ColourOf(int seriesIndex) const {
  return static_cast<size_t>(seriesIndex) < colours_.size() && colours_[seriesIndex]
             ? *colours_[seriesIndex]
             : kDefaultColour;
}

void QcpChartSurface::Rebuild() {
  rebuilding_ = true;  // the range set here must not rebuild the plottables a second time
  plot_->xAxis->setRange(0.5, std::max(1, grid_.Rows()) + 0.5);
  BuildPlottables();
  ResetView();
  rebuilding_ = false;
}

bool QcpChartSurface::DrawsBarsAsImpulses() const {
  // More bars in view than pixels: one vertical line a row from zero, which QCustomPlot reduces
  // to the lowest and highest value of each pixel column, so no spike is lost.
  return type_ == ChartType::Bar && plot_->xAxis->range().size() > BarPixels();
}

void QcpChartSurface::MatchBarsToZoom() {
  if (rebuilding_ || type_ != ChartType::Bar || plot_->plottableCount() == 0) return;
  const bool impulses = qobject_cast<QCPGraph*>(plot_->plottable(0)) != nullptr;
  if (impulses != DrawsBarsAsImpulses()) BuildPlottables();
}

void QcpChartSurface::BuildPlottables() {
  plot_->clearPlottables();
  const int rows = grid_.Rows();
  QVector<double> keys(rows);
  for (int r = 0; r < rows; ++r) keys[r] = r + 1;

  bool anyLegend = false;
  for (size_t k = 0; k < grid_.series.size(); ++k) {
    const QVector<double> values(grid_.series[k].begin(), grid_.series[k].end());
    const QColor colour = ToQColor(ColourOf(static_cast<int>(k)));
    const QString legend = k < legends_.size() ? legends_[k] : QString();
    QCPAbstractPlottable* plottable = nullptr;
    if (DrawsBarsAsImpulses()) {
      auto* impulses = new QCPGraph(plot_->xAxis, plot_->yAxis);
      impulses->setLineStyle(QCPGraph::lsImpulse);
      impulses->setPen(QPen(colour, 1));
      impulses->setData(keys, values, true);
      plottable = impulses;
    } else if (type_ == ChartType::Bar) {
      auto* bars = new QCPBars(plot_->xAxis, plot_->yAxis);
      bars->setWidthType(QCPBars::wtPlotCoords);
      bars->setWidth(rows > kBarsWithoutEdges ? 1.0 : 0.7);
      bars->setPen(rows > kBarsWithoutEdges ? QPen(Qt::NoPen) : QPen(colour.darker(130)));
      bars->setBrush(colour);
      bars->setData(keys, values, true);
      plottable = bars;
    } else {
      auto* graph = new QCPGraph(plot_->xAxis, plot_->yAxis);
      graph->setPen(QPen(colour, 1));
      graph->setData(keys, values, true);
      plottable = graph;
    }
    plottable->setName(legend);
    if (legend.isEmpty()) {
      plottable->removeFromLegend();
    } else {
      anyLegend = true;
    }
  }
  plot_->legend->setVisible(anyLegend);
  if (anyLegend && plot_->plotLayout()->rowCount() == 1) {
    plot_->plotLayout()->addElement(1, 0, plot_->legend);
    plot_->plotLayout()->setRowStretchFactor(1, 0.001);
  }

  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void QcpChartSurface::ResetView() {
  plot_->xAxis->setRange(0.5, std::max(1, grid_.Rows()) + 0.5);
  bool found = false;
  QCPRange valueRange;
  for (int i = 0; i < plot_->plottableCount(); ++i) {
    bool has = false;
    const QCPRange range = plot_->plottable(i)->getValueRange(has);
    if (!has) continue;
    valueRange = found ? QCPRange(std::min(valueRange.lower, range.lower),
                                  std::max(valueRange.upper, range.upper))
                       : range;
    found = true;
  }
  if (!found) valueRange = QCPRange(0, 1);
  if (valueRange.size() == 0) valueRange = QCPRange(valueRange.lower - 1, valueRange.upper + 1);
  const double margin = valueRange.size() * 0.05;
  plot_->yAxis->setRange(valueRange.lower - margin, valueRange.upper + margin);
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void QcpChartSurface::PrepareCategoryAxis() {
  // Labels every d rows, thinned to a multiple of d where they would overlap; vertical labels
  // where horizontal ones need more thinning.
  const int base = scale_.automatic ? 1 : std::max(1, scale_.labelEvery);
  const QCPRange range = plot_->xAxis->range();
  const double labelsAtBase = std::max(1.0, range.size() / base);
  const double axisPixels = BarPixels();
  const QFontMetrics metrics(plot_->xAxis->tickLabelFont());

  int widest = 0;
  const auto& labels = ticker_->labels;
  const size_t sampleStep = std::max<size_t>(1, labels.size() / 25);
  for (size_t i = 0; i < labels.size(); i += sampleStep) {
    widest = std::max(widest, metrics.horizontalAdvance(labels[i]));
  }
  if (!labels.empty()) widest = std::max(widest, metrics.horizontalAdvance(labels.back()));

  const auto multiple = [&](double pixelsPerLabel) {
    return std::max(1, static_cast<int>(std::ceil(labelsAtBase * pixelsPerLabel / axisPixels)));
  };
  const int flat = multiple(widest + 8.0);
  if (flat == 1) {
    ticker_->step = base;
    plot_->xAxis->setTickLabelRotation(0);
  } else {
    ticker_->step = base * multiple(metrics.height() + 2.0);
    plot_->xAxis->setTickLabelRotation(90);
  }
}

}  // namespace viewer
