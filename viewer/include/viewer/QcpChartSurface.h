#pragma once

#include <QMetaObject>
#include <QPoint>
#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "viewer/ChartMarks.h"
#include "viewer/ChartSurface.h"
#include "viewer/ChartView.h"
#include "viewer/RowKeys.h"

class QCustomPlot;
class QCPAbstractPlottable;
class QCPAxisTicker;

namespace viewer {

class CategoryTicker;
class LimitLineItems;
class ShadedSpans;
class SlidingView;

// What a surface asks, for the rows of every new grid (newRows: just taken from the tables) and
// again on Refresh(): the UTC times of the rows' records when they are to stand on a time axis
// (nothing keeps them categories), and the marks to draw beside the series.
struct RowSources {
  std::function<std::optional<std::vector<double>>(int rows, bool newRows)> times;
  std::function<ChartMarks(int rows, bool newRows)> marks;
};

// A chart surface drawn on QCustomPlot. It keeps the grid it was given so that a change of chart
// type redraws the same data, and ticks every d-th category, labelling every d-th, or every k-th
// multiple of d where the labels would otherwise overlap.
class QcpChartSurface : public ChartSurface {
 public:
  explicit QcpChartSurface(QCustomPlot* plot);
  ~QcpChartSurface() override;
  QcpChartSurface(const QcpChartSurface&) = delete;
  QcpChartSurface& operator=(const QcpChartSurface&) = delete;

  void SetChartType(ChartType type) override;
  void SetSeriesCount(int count) override;
  void SetRowCount(int count) override;
  void SetSeriesType(ChartType type) override;
  void SetSeriesColour(int series, Rgb colour) override;
  void SetSeriesLegend(int series, const std::string& text) override;
  void SetCategoryScale(CategoryScale scale) override;
  void SetData(ChartGrid grid) override;
  void SetRowLabel(int row, const std::string& text) override;
  bool RowLabelled(int row) const override { return !RowLabel(row).isEmpty(); }
  void SetRowDays(std::vector<DayRun> days) override;
  void ReplaceRowsFrom(int firstRow, ChartGrid tail, std::vector<std::string> labels,
                       std::vector<DayRun> days) override;
  void DropFirstRows(int n) override;
  void LabelRowsFromLast() override;

  QCustomPlot* Plot() const { return plot_; }
  int Rows() const { return grid_.Rows(); }
  const ChartGrid& Grid() const { return grid_; }
  ChartType Type() const { return type_; }
  QString RowLabel(int row) const;
  // The category steps between labels and between ticks chosen at the last replot.
  int LabelStep() const;
  int TickStep() const;
  // The whole log in view again, values scaled to fit.
  void ResetView();
  // Series names as the legend shows them (empty for the field chart).
  QString SeriesLegend(int series) const;
  // Keeps the plotting area this many pixels clear of the chart's right edge (a control lies
  // over it there).
  void ReserveRightEdge(int pixels);

  void SetRowSources(RowSources sources);
  // Asks the sources again and draws the same grid anew (an option of the charts changed).
  void Refresh();
  // Where the rows stand: categories, or their records' times.
  const RowKeys& Keys() const { return keys_; }
  // The row under a position of the plot, or 0 when none is.
  int RowAt(QPoint position) const;
  // The rows whose keys are in view, in key order.
  std::vector<int> RowsInView() const;

  // What is in view, to be given back after a re-read of the log (RestoreView).
  ChartView View() const;
  void RestoreView(const ChartView& view);
  // While records are followed, a view away from the newest ones shows a mark; a click on it
  // (FollowMarkAt) or ShowNewest brings them back.
  void SetFollowing(bool following);
  bool FollowMarkAt(QPoint position) const;
  void ShowNewest();

 private:
  static constexpr int kBarsWithoutEdges = 200;   // above this many rows bars touch: no outline
  static constexpr double kLeastTickSpacing = 3;  // pixels between ticks that still stand apart
  void Rebuild(bool newRows = false);
  void AskSources(bool newRows);
  void ShowKeyAxis();
  KeySpan WholeKeys() const;
  QCPAbstractPlottable* AddPlottable(const QVector<double>& keys, const QVector<double>& values,
                                     QColor colour, bool marked);
  void DrawMarks();
  void BuildPlottables();
  // Rows from firstRow on drawn anew from the grid, the plottables otherwise kept (rows at their
  // numbers, nothing marked).
  void RedrawRowsFrom(int firstRow);
  bool DrawsBarsAsImpulses() const;
  // Bars in view and pixels decide between bars and per-pixel impulses, at every zoom.
  void MatchBarsToZoom();
  friend class CategoryTicker;
  // Chooses the tick and label steps (multiples of d), the label rotation and whether labels
  // carry their days, for the visible range.
  void PrepareCategoryAxis();
  int ShownLabelWidth(int row) const;
  // Room on the right for what lies over the chart and for half the right-most label, so that
  // label is never cut.
  void KeepRightMargin();
  Rgb ColourOf(int seriesIndex) const;
  // Width of the plotting area in pixels: the axis rectangle of the last layout, or before the
  // first layout the widget less typical margins.
  int BarPixels() const;

  QCustomPlot* plot_;
  QSharedPointer<CategoryTicker> ticker_;
  ChartType type_ = ChartType::Bar;
  bool rebuilding_ = false;
  bool shifted_ = false;  // rows moved down since they were drawn
  int reservedRight_ = 0;
  CategoryScale scale_;
  ChartGrid grid_;
  std::vector<std::optional<Rgb>> colours_;
  std::vector<QString> legends_;
  RowSources sources_;
  RowKeys keys_;
  ChartMarks marks_;
  ShadedSpans* shading_;
  std::unique_ptr<LimitLineItems> limitLines_;
  std::unique_ptr<SlidingView> view_;
  std::array<QMetaObject::Connection, 2> connections_;  // to the plot, which may outlive us
};

}  // namespace viewer
