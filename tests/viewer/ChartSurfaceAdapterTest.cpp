/*
 * Tests QcpChartSurface on a bare QCustomPlot. It checks which plottable the surface makes for
 * bars and lines at small and very large row counts, and how category labels and ticks are
 * thinned. It also checks when labels take a day prefix, along with series colours, legends and an
 * empty grid.
 */
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include "viewer/QcpChartSurface.h"

using namespace viewer;

namespace {

// Series k, counted from 0, holds r * (k + 1), so Rows(3, 2) gives {0, 1, 2} and {0, 2, 4}.
ChartGrid Rows(int n, int series = 1) {
  ChartGrid grid;
  grid.series.assign(series, std::vector<double>(n));
  for (int k = 0; k < series; ++k) {
    for (int r = 0; r < n; ++r) grid.series[k][r] = r * (k + 1);
  }
  return grid;
}

}  // namespace

TEST(QcpChartSurface, BarsOrLinesOfTheWholeGrid) {
  QCustomPlot plot;
  plot.resize(697, 281);
  QcpChartSurface surface(&plot);
  surface.SetChartType(ChartType::Bar);
  surface.SetData(Rows(100));
  ASSERT_EQ(plot.plottableCount(), 1);
  auto* bars = qobject_cast<QCPBars*>(plot.plottable(0));
  ASSERT_NE(bars, nullptr);
  // 100 rows fit the 697-pixel width, so they stay one QCPBars with a point per row.
  EXPECT_EQ(bars->data()->size(), 100);

  // more bars than pixels: drawn as one line a row from zero, reduced per pixel column
  surface.SetData(Rows(50000));
  auto* impulses = qobject_cast<QCPGraph*>(plot.plottable(0));
  ASSERT_NE(impulses, nullptr);
  EXPECT_EQ(impulses->lineStyle(), QCPGraph::lsImpulse);
  EXPECT_EQ(impulses->data()->size(), 50000);
  EXPECT_TRUE(impulses->adaptiveSampling());
  // Keys are row numbers from 1 with half a row of margin, so 50000 rows end at 50000.5.
  EXPECT_DOUBLE_EQ(plot.xAxis->range().upper, 50000.5);

  surface.SetChartType(ChartType::Line);  // the same data, now as a line
  auto* graph = qobject_cast<QCPGraph*>(plot.plottable(0));
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->lineStyle(), QCPGraph::lsLine);
  EXPECT_EQ(graph->data()->size(), 50000);
}

TEST(QcpChartSurface, LabelsEveryDthCategoryThinnedToFit) {
  QCustomPlot plot;
  plot.resize(697, 281);
  QcpChartSurface surface(&plot);
  surface.SetCategoryScale({false, 2, 2});
  surface.SetData(Rows(20));
  for (int r = 1; r <= 20; ++r) surface.SetRowLabel(r, std::to_string(r - 20));
  plot.replot();
  // With 20 rows every second category is labelled: row 1 shows "-19", and the next tick falls on
  // row 3.
  EXPECT_EQ(surface.LabelStep(), 2);
  EXPECT_EQ(surface.RowLabel(1), "-19");
  EXPECT_EQ(plot.xAxis->tickVectorLabels().front(), "-19");
  EXPECT_EQ(plot.xAxis->tickVector().at(1), 3.0);

  surface.SetData(Rows(30000));
  for (int r = 1; r <= 30000; ++r) surface.SetRowLabel(r, std::to_string(r - 30000));
  plot.replot();
  // only what the pixels can show: labels apart, ticks a few pixels apart, both multiples of d
  EXPECT_EQ(surface.LabelStep() % surface.TickStep(), 0);
  EXPECT_EQ(surface.TickStep() % 2, 0);
  int labels = 0;
  for (const QString& label : plot.xAxis->tickVectorLabels()) labels += !label.isEmpty();
  EXPECT_LT(labels, 60);
  const QVector<double> ticks = plot.xAxis->tickVector();
  ASSERT_GE(ticks.size(), 2);
  // Adjacent ticks must stand at least 2 pixels apart.
  EXPECT_GE(plot.xAxis->coordToPixel(ticks[1]) - plot.xAxis->coordToPixel(ticks[0]), 2.0);
}

TEST(QcpChartSurface, LabelsStandUnderTheirDaysOnceRowsOfASecondDayArrive) {
  QCustomPlot plot;
  plot.resize(697, 281);
  QcpChartSurface surface(&plot);
  surface.SetData(Rows(10));
  for (int r = 1; r <= 10; ++r) surface.SetRowLabel(r, "23:5" + std::to_string(r % 10));
  surface.SetRowDays({{1, "2017-03-02"}});
  plot.replot();
  EXPECT_EQ(plot.xAxis->tickVectorLabels().front(), "23:51");

  // a followed log grows past midnight: the tail brings its rows' days
  std::vector<std::string> labels;
  for (int r = 11; r <= 20; ++r)
    labels.push_back(r < 15 ? "23:59" : "00:0" + std::to_string(r % 10));
  // Rows 11 to 14 fall on the first day and rows from 15 on the second. Once a second day is
  // present, labels carry their day above the time.
  surface.ReplaceRowsFrom(11, Rows(10), labels, {{11, "2017-03-02"}, {15, "2017-03-03"}});
  plot.xAxis->setRange(0.5, 20.5);
  plot.replot();
  const QVector<double> ticks = plot.xAxis->tickVector();
  const QVector<QString> texts = plot.xAxis->tickVectorLabels();
  int labelled = 0;
  for (qsizetype i = 0; i < ticks.size(); ++i) {
    if (texts[i].isEmpty()) continue;
    ++labelled;
    // Each labelled tick below row 15 must start with the first day, and each one from row 15 on
    // with the second.
    const QString day = ticks[i] < 15 ? "2017-03-02\n" : "2017-03-03\n";
    EXPECT_TRUE(texts[i].startsWith(day)) << texts[i].toStdString();
  }
  EXPECT_GE(labelled, 3);
}

TEST(QcpChartSurface, SeriesColoursAndLegends) {
  QCustomPlot plot;
  QcpChartSurface surface(&plot);
  surface.SetSeriesCount(2);
  surface.SetSeriesType(ChartType::Line);
  surface.SetSeriesColour(1, {70, 130, 180});
  surface.SetSeriesColour(2, {255, 0, 0});
  surface.SetSeriesLegend(1, "Magnetometer +X");
  surface.SetSeriesLegend(2, "Mag Vector");
  surface.SetData(Rows(10, 2));
  ASSERT_EQ(plot.graphCount(), 2);
  EXPECT_EQ(plot.graph(1)->pen().color(), QColor(255, 0, 0));
  EXPECT_EQ(plot.graph(0)->name(), "Magnetometer +X");
  EXPECT_TRUE(plot.legend->visible());
  EXPECT_EQ(plot.legend->itemCount(), 2);
}

TEST(QcpChartSurface, ZeroRowsShowEmptyAxes) {
  QCustomPlot plot;
  QcpChartSurface surface(&plot);
  // A grid with one empty series has zero rows, and the axis shows no ticks.
  surface.SetData(ChartGrid{{{}}});
  EXPECT_EQ(surface.Rows(), 0);
  plot.replot();
  EXPECT_TRUE(plot.xAxis->tickVector().isEmpty());
}
