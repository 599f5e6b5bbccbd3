#include "viewer/QcpChartSurface.h"

#include <qcustomplot.h>

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "CategoryTicker.h"
#include "ChartMarkItems.h"
#include "SlidingView.h"
#include "viewer/RgbColour.h"
#include "viewer/TimeAxis.h"

namespace viewer {

namespace {

constexpr Rgb kDefaultColour{70, 130, 180};

constexpr int kPointerReach = 4;  // pixels around a record that still point at it
// Marked rows drawn as lines or impulses carry a dot, so that a single one stands out; many
// stand out by their colour alone, and smaller dots keep a line's marked points apart.
constexpr int kFewMarkedRows = 100;
constexpr double kMarkerSize = 5;
constexpr double kSmallMarkerSize = 3;

QString LeftOutNote(const RowKeys& keys) {
  if (keys.LeftOut() == 0) return {};
  if (keys.LeftOut() == keys.Rows()) return "no record has a readable time";
  return QString("%1 record%2 without a readable time left out")
      .arg(keys.LeftOut())
      .arg(keys.LeftOut() == 1 ? "" : "s");
}

}  // namespace

QcpChartSurface::QcpChartSurface(QCustomPlot* plot)
    : plot_(plot),
      ticker_(new CategoryTicker(this)),
      shading_(new ShadedSpans(plot)),
      limitLines_(std::make_unique<LimitLineItems>(plot)),
      view_(std::make_unique<SlidingView>(plot)) {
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
        view_->UpdateMark(WholeKeys(), Rows() > 0);
      });
  connections_[1] =
      QObject::connect(plot_, &QCustomPlot::beforeReplot, plot_, [this] { KeepRightMargin(); });
}

QcpChartSurface::~QcpChartSurface() {
  // The plot may outlive this surface; give it a plain ticker that knows nothing of us.
  for (const QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
  plot_->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
  view_.reset();
  limitLines_.reset();
  delete shading_;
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
  Rebuild(true);
}

void QcpChartSurface::SetRowLabel(int row, const std::string& text) {
  ticker_->SetLabel(row, QString::fromStdString(text));
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

QString QcpChartSurface::RowLabel(int row) const { return ticker_->Label(row); }

void QcpChartSurface::SetRowDays(std::vector<DayRun> days) {
  ticker_->SetDaysFrom(1, days);
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

int QcpChartSurface::LabelStep() const { return ticker_->labelStep; }

int QcpChartSurface::TickStep() const { return ticker_->tickStep; }

QString QcpChartSurface::SeriesLegend(int series) const {
  return series >= 1 && static_cast<size_t>(series) <= legends_.size() ? legends_[series - 1]
                                                                       : QString();
}

void QcpChartSurface::ReserveRightEdge(int pixels) {
  reservedRight_ = pixels;
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void QcpChartSurface::KeepRightMargin() {
  const int rows = keys_.OnTime() ? 0 : ticker_->Rows();
  const int halfLabel = rows == 0 ? 0 : ShownLabelWidth(rows) / 2 + 2;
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

void QcpChartSurface::SetRowSources(RowSources sources) {
  sources_ = std::move(sources);
  Rebuild();
}

void QcpChartSurface::Refresh() { Rebuild(); }

void QcpChartSurface::Rebuild(bool newRows) {
  rebuilding_ = true;  // the range set here must not rebuild the plottables a second time
  AskSources(newRows);
  ShowKeyAxis();
  const KeySpan whole = WholeKeys();
  plot_->xAxis->setRange(whole.lower, whole.upper);
  BuildPlottables();
  ResetView();
  rebuilding_ = false;
}

void QcpChartSurface::AskSources(bool newRows) {
  const int rows = grid_.Rows();
  std::optional<std::vector<double>> times;
  if (sources_.times) times = sources_.times(rows, newRows);
  keys_ = times && static_cast<int>(times->size()) == rows ? RowKeys::Times(std::move(*times))
                                                           : RowKeys::Categories(rows);
  // Without a single record time (an empty chart among them) there is no span to show in UTC.
  if (keys_.OnTime() && !keys_.Extent()) keys_ = RowKeys::Categories(rows);
  marks_ = sources_.marks ? sources_.marks(rows, newRows) : ChartMarks{};
  shading_->SetSpans(keys_.FlaggedSpans(marks_.shaded), ToQColor(marks_.shading));
}

void QcpChartSurface::ShowKeyAxis() {
  if (keys_.OnTime()) {
    ShowUtcTimeOn(plot_->xAxis, LeftOutNote(keys_));
  } else if (plot_->xAxis->ticker() != ticker_) {
    plot_->xAxis->setTicker(ticker_);
    plot_->xAxis->setLabel(QString());
  }
  plot_->xAxis->grid()->setVisible(keys_.OnTime());
}

KeySpan QcpChartSurface::WholeKeys() const {
  if (!keys_.OnTime()) return {0.5, std::max(1, grid_.Rows()) + 0.5};
  return keys_.Extent().value_or(KeySpan{0, 1});
}

int QcpChartSurface::RowAt(QPoint position) const {
  if (grid_.Rows() == 0 || !plot_->axisRect()->rect().contains(position)) return 0;
  const double key = plot_->xAxis->pixelToCoord(position.x());
  if (!keys_.OnTime()) {
    const long row = std::lround(key);
    return row >= 1 && row <= grid_.Rows() ? static_cast<int>(row) : 0;
  }
  const double reach = std::fabs(plot_->xAxis->pixelToCoord(position.x() + kPointerReach) - key);
  return keys_.RowNear(key, std::max(keys_.Step() / 2, reach));
}

std::vector<int> QcpChartSurface::RowsInView() const {
  const QCPRange range = plot_->xAxis->range();
  return keys_.RowsIn({range.lower, range.upper});
}

bool QcpChartSurface::DrawsBarsAsImpulses() const {
  // More bars in view than pixels: one vertical line a row from zero, which QCustomPlot reduces
  // to the lowest and highest value of each pixel column, so no spike is lost.
  return type_ == ChartType::Bar && plot_->xAxis->range().size() / keys_.Step() > BarPixels();
}

void QcpChartSurface::MatchBarsToZoom() {
  if (rebuilding_ || type_ != ChartType::Bar || plot_->plottableCount() == 0) return;
  const bool impulses = qobject_cast<QCPGraph*>(plot_->plottable(0)) != nullptr;
  if (impulses != DrawsBarsAsImpulses()) BuildPlottables();
}

QCPAbstractPlottable* QcpChartSurface::AddPlottable(const QVector<double>& keys,
                                                    const QVector<double>& values, QColor colour,
                                                    bool marked) {
  const bool few = keys.size() <= kFewMarkedRows;
  const auto mark = [&](QCPGraph* graph) {
    if (!marked || (!few && graph->lineStyle() == QCPGraph::lsImpulse)) return;
    graph->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssDisc, few ? kMarkerSize : kSmallMarkerSize));
  };
  if (DrawsBarsAsImpulses()) {
    auto* impulses = new QCPGraph(plot_->xAxis, plot_->yAxis);
    impulses->setLineStyle(QCPGraph::lsImpulse);
    impulses->setPen(QPen(colour, 1));
    impulses->setData(keys, values, true);
    mark(impulses);
    return impulses;
  }
  if (type_ == ChartType::Bar) {
    const bool touching = grid_.Rows() > kBarsWithoutEdges;
    auto* bars = new QCPBars(plot_->xAxis, plot_->yAxis);
    bars->setWidthType(QCPBars::wtPlotCoords);
    bars->setWidth(keys_.Step() * (touching ? 1.0 : 0.7));
    // Touching bars at times rather than row numbers can round apart by a pixel; an edge in
    // their own colour closes that.
    const QPen edge = keys_.OnTime() ? QPen(colour, 1) : QPen(Qt::NoPen);
    bars->setPen(touching ? edge : QPen(colour.darker(130)));
    bars->setBrush(colour);
    bars->setData(keys, values, true);
    return bars;
  }
  auto* graph = new QCPGraph(plot_->xAxis, plot_->yAxis);
  graph->setPen(QPen(colour, 1));
  if (marked) graph->setLineStyle(QCPGraph::lsNone);
  graph->setData(keys, values, true);
  mark(graph);
  return graph;
}

void QcpChartSurface::BuildPlottables() {
  plot_->clearPlottables();
  // A line breaks at the gaps between passes; bars and impulses stand apart anyway.
  const bool breaks = type_ == ChartType::Line;
  QVector<double> keys;
  QVector<double> values;

  bool anyLegend = false;
  for (size_t k = 0; k < grid_.series.size(); ++k) {
    keys_.Series(grid_.series[k], breaks, keys, values);
    const QString legend = k < legends_.size() ? legends_[k] : QString();
    QCPAbstractPlottable* plottable =
        AddPlottable(keys, values, ToQColor(ColourOf(static_cast<int>(k))), false);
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
  DrawMarks();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void QcpChartSurface::DrawMarks() {
  // Rows of the first series in a colour of their own, above it; then the limit lines. Many on
  // a line colour the line itself where it is outside, sparing thousands of dots.
  for (const ColouredRows& coloured : marks_.colouredRows) {
    if (grid_.series.empty()) break;
    const QColor colour = ToQColor(coloured.colour);
    const bool asLine = type_ == ChartType::Line && coloured.rows.size() > kFewMarkedRows;
    const RowKeys::MarkPoints points =
        keys_.MarkPointsOf(coloured.rows, grid_.series.front(), asLine);
    if (!points.lineKeys.isEmpty()) {
      AddPlottable(points.lineKeys, points.lineValues, colour, false)->removeFromLegend();
    }
    AddPlottable(points.dotKeys, points.dotValues, colour, true)->removeFromLegend();
  }
  limitLines_->Show(marks_.lines);
}

void QcpChartSurface::ResetView() {
  const KeySpan whole = WholeKeys();
  plot_->xAxis->setRange(whole.lower, whole.upper);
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
  // Limit lines are always in view, also where the data stays well inside them.
  for (const LimitLine& limit : marks_.lines) {
    valueRange = found ? QCPRange(std::min(valueRange.lower, limit.value),
                                  std::max(valueRange.upper, limit.value))
                       : QCPRange(limit.value, limit.value);
    found = true;
  }
  if (!found) valueRange = QCPRange(0, 1);
  if (valueRange.size() == 0) valueRange = QCPRange(valueRange.lower - 1, valueRange.upper + 1);
  const double margin = valueRange.size() * 0.05;
  plot_->yAxis->setRange(valueRange.lower - margin, valueRange.upper + margin);
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

int QcpChartSurface::ShownLabelWidth(int row) const {
  const QFontMetrics metrics(plot_->xAxis->tickLabelFont());
  int widest = 0;
  for (const QString& line : ticker_->ShownLabel(row).split('\n')) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  return widest;
}

void QcpChartSurface::PrepareCategoryAxis() {
  // Ticks every t rows and labels every d, as the callers ask; where ticks would run together
  // they are thinned to a multiple of t, and labels that would overlap to a multiple of d: first
  // by standing them on end, unless they carry their days.
  const int labelBase = scale_.automatic ? 1 : std::max(1, scale_.labelEvery);
  const int tickBase = scale_.automatic ? 1 : std::max(1, scale_.tickEvery);
  const QCPRange range = plot_->xAxis->range();
  const double axisPixels = BarPixels();
  const auto multiple = [&](int every, double pixelsEach) {
    const double count = std::max(1.0, range.size() / every);
    return std::max(1, static_cast<int>(std::ceil(count * pixelsEach / axisPixels)));
  };
  ticker_->tickStep = tickBase * multiple(tickBase, kLeastTickSpacing);
  const int base = std::lcm(labelBase, ticker_->tickStep);

  const int rows = ticker_->Rows();
  const int firstInView =
      std::clamp(static_cast<int>(std::ceil(range.lower)), 1, std::max(1, rows));
  const int lastInView =
      std::clamp(static_cast<int>(std::floor(range.upper)), 1, std::max(1, rows));
  ticker_->showDays = rows > 0 && ticker_->CrossesDays(firstInView, lastInView);

  int widest = 0;
  const int sampleStep = std::max(1, rows / 25);
  for (int row = 1; row <= rows; row += sampleStep) widest = std::max(widest, ShownLabelWidth(row));
  if (rows > 0) widest = std::max(widest, ShownLabelWidth(rows));

  const int flat = multiple(base, widest + 8.0);
  if (flat == 1 || ticker_->showDays) {
    ticker_->labelStep = base * flat;
    plot_->xAxis->setTickLabelRotation(0);
  } else {
    const QFontMetrics metrics(plot_->xAxis->tickLabelFont());
    ticker_->labelStep = base * multiple(base, metrics.height() + 2.0);
    plot_->xAxis->setTickLabelRotation(90);
  }
}

}  // namespace viewer
