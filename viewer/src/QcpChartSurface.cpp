#include "viewer/QcpChartSurface.h"

#include <qcustomplot.h>

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "CategoryTicker.h"
#include "SlidingView.h"

namespace viewer {

namespace {

constexpr Rgb kDefaultColour{70, 130, 180};
constexpr int kBarsWithoutEdges = 200;  // above this many rows bars touch and need no outline

QColor ToQColor(Rgb c) { return QColor(c.red, c.green, c.blue); }

}  // namespace

QcpChartSurface::QcpChartSurface(QCustomPlot* plot)
    : plot_(plot), ticker_(new CategoryTicker(this)), view_(std::make_unique<SlidingView>(plot)) {
  plot_->xAxis->setTicker(ticker_);
  plot_->xAxis->grid()->setVisible(false);
  plot_->setNotAntialiasedElements(QCP::aePlottables);
  plot_->setPlottingHint(QCP::phFastPolylines, true);
  plot_->legend->setVisible(false);
  plot_->legend->setFillOrder(QCPLegend::foColumnsFirst);
  plot_->legend->setWrap(3);
  plot_->legend->setBorderPen(Qt::NoPen);
  Rebuild();
  connections_[0] = QObject::connect(
      plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), plot_, [this] {
        MatchBarsToZoom();
        view_->UpdateMark(Rows());
      });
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
  ticker_->Reset(grid_.Rows());
  Rebuild();
}

void QcpChartSurface::SetRowLabel(int row, const std::string& text) {
  ticker_->SetLabel(row, QString::fromStdString(text));
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void QcpChartSurface::ReplaceRowsFrom(int firstRow, ChartGrid tail,
                                      std::vector<std::string> labels) {
  const int rowsBefore = Rows();
  const ChartView before = view_->Capture(rowsBefore);
  firstRow = std::clamp(firstRow, 1, rowsBefore + 1);
  if (grid_.series.size() != tail.series.size()) {
    // Another shape of grid: nothing to keep of the old one.
    ChartGrid whole;
    whole.series.assign(tail.series.size(), std::vector<double>(firstRow - 1, 0.0));
    grid_ = std::move(whole);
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
  rebuilding_ = true;
  RedrawRowsFrom(firstRow);
  view_->Place(before, Rows(), [this] { ResetView(); });
  rebuilding_ = false;
  MatchBarsToZoom();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void QcpChartSurface::LabelRowsFromLast() {
  ticker_->SetRule([this](int row) { return QString::number(row - Rows()); });
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

ChartView QcpChartSurface::View() const { return view_->Capture(Rows()); }

void QcpChartSurface::RestoreView(const ChartView& view) {
  rebuilding_ = true;
  view_->Place(view, Rows(), [this] { ResetView(); });
  rebuilding_ = false;
  MatchBarsToZoom();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void QcpChartSurface::SetFollowing(bool following) {
  view_->SetFollowing(following);
  view_->UpdateMark(Rows());
}

bool QcpChartSurface::FollowMarkAt(QPoint position) const { return view_->MarkAt(position); }

void QcpChartSurface::ShowNewest() {
  view_->ShowNewest(Rows(), [this] { ResetView(); });
}

QString QcpChartSurface::RowLabel(int row) const { return ticker_->Label(row); }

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
  const int rows = ticker_->Rows();
  const int halfLabel =
      rows == 0
          ? 0
          : QFontMetrics(plot_->xAxis->tickLabelFont()).horizontalAdvance(RowLabel(rows)) / 2 + 2;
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
  const int rows = ticker_->Rows();
  const int sampleStep = std::max(1, rows / 25);
  for (int row = 1; row <= rows; row += sampleStep) {
    widest = std::max(widest, metrics.horizontalAdvance(RowLabel(row)));
  }
  if (rows > 0) widest = std::max(widest, metrics.horizontalAdvance(RowLabel(rows)));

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
