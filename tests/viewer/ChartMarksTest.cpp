// The surface's time axis and marks, read from grabs of the plot.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "PixelProbe.h"
#include "viewer/LimitChecks.h"
#include "viewer/QcpChartSurface.h"
#include "viewer/RgbColour.h"

using namespace viewer;

namespace {

constexpr double kStart = 1488456000;  // 2017-03-02 12:00:00 UTC
const QColor kSeries(70, 130, 180);

ChartGrid Values(const std::vector<double>& values) {
  ChartGrid grid;
  grid.series.push_back(values);
  return grid;
}

class SurfaceOnPlot : public ::testing::Test {
 protected:
  QCustomPlot plot;
  QcpChartSurface surface{&plot};
  SurfaceOnPlot() { plot.resize(697, 281); }

  QImage Grab() {
    plot.replot();
    return plot.grab().toImage();
  }
  int X(double key) const { return static_cast<int>(std::lround(plot.xAxis->coordToPixel(key))); }
  int Y(double value) const {
    return static_cast<int>(std::lround(plot.yAxis->coordToPixel(value)));
  }
  // Pixel columns from x0 to x1 over the plotting area's height.
  QRect Columns(int x0, int x1) const {
    const QRect area = plot.axisRect()->rect();
    return QRect(QPoint(x0, area.top()), QPoint(x1, area.bottom()));
  }
};

// Two passes of 30 records 12 s apart, 95 minutes between their starts.
std::vector<double> TwoPassTimes() {
  std::vector<double> times;
  for (int r = 0; r < 30; ++r) times.push_back(kStart + 12 * r);
  for (int r = 0; r < 30; ++r) times.push_back(kStart + 5700 + 12 * r);
  return times;
}

}  // namespace

TEST_F(SurfaceOnPlot, ALineOnTheTimeAxisBreaksBetweenPassesInUtc) {
  // Local time must not leak into the labels: the test's zone is nine hours off UTC.
  const char* zone = std::getenv("TZ");
  const std::string saved = zone ? zone : "";
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();

  surface.SetChartType(ChartType::Line);
  surface.SetRowSources({[](int, bool) { return std::optional(TwoPassTimes()); }, {}});
  surface.SetData(Values(std::vector<double>(60, 5.0)));
  const QImage image = Grab();
  const int endOfFirst = X(kStart + 12 * 29);
  const int startOfSecond = X(kStart + 5700);
  EXPECT_GT(CountPixels(image, Columns(X(kStart), endOfFirst), Near(kSeries, 8)), 10);
  EXPECT_EQ(CountPixels(image, Columns(endOfFirst + 3, startOfSecond - 3), Near(kSeries, 8)), 0);
  EXPECT_GT(
      CountPixels(image, Columns(startOfSecond, X(kStart + 5700 + 12 * 29)), Near(kSeries, 8)), 10);
  const QVector<QString> labels = plot.xAxis->tickVectorLabels();
  ASSERT_FALSE(labels.isEmpty());
  EXPECT_TRUE(labels.front().startsWith("12:") || labels.front().startsWith("13:"))
      << labels.front().toStdString();
  EXPECT_EQ(plot.xAxis->label(), "UTC, 2017-03-02");

  // The same rows as categories: one unbroken line.
  surface.SetRowSources({});
  const QImage joined = Grab();
  EXPECT_GT(CountPixels(joined, Columns(X(29.5), X(31.5)), Near(kSeries, 8)), 0);

  if (zone) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST_F(SurfaceOnPlot, TickLabelsCarryTheDateOverDaysAndSecondsOverMinutes) {
  std::vector<double> week;
  for (int r = 0; r < 600; ++r) week.push_back(kStart + 1000 * r);
  surface.SetRowSources({[&week](int, bool) { return std::optional(week); }, {}});
  surface.SetData(Values(std::vector<double>(600, 1.0)));
  Grab();
  EXPECT_TRUE(plot.xAxis->tickVectorLabels().front().contains('\n'));  // date over time
  EXPECT_EQ(plot.xAxis->label(), "UTC");

  plot.xAxis->setRange(kStart + 60, kStart + 360);  // five minutes
  Grab();
  const QString label = plot.xAxis->tickVectorLabels().front();
  EXPECT_EQ(label.size(), 8) << label.toStdString();  // hh:mm:ss
  EXPECT_EQ(plot.xAxis->label(), "UTC, 2017-03-02");

  // Nothing charted, or no record with a time: no UTC axis (never "1970-01-01").
  for (const std::vector<double>& times : {std::vector<double>{}, std::vector<double>{NAN}}) {
    surface.SetRowSources({[&times](int, bool) { return std::optional(times); }, {}});
    surface.SetData(Values(std::vector<double>(times.size(), 1.0)));
    Grab();
    EXPECT_FALSE(plot.xAxis->label().contains("UTC")) << plot.xAxis->label().toStdString();
    for (const QString& tick : plot.xAxis->tickVectorLabels()) {
      EXPECT_FALSE(tick.contains(':')) << tick.toStdString();
    }
  }
}

TEST_F(SurfaceOnPlot, LimitLinesAndOutOfLimitBarsInTheLimitColours) {
  std::vector<double> values(40, 100.0);
  values[9] = 20;    // below the alarm limit
  values[29] = 180;  // above the warning limit
  surface.SetRowSources({{}, [&values](int, bool) {
                           return LimitMarks({{}, 150, 50, 1000}, values);
                         }});
  surface.SetData(Values(values));
  const QImage image = Grab();
  const QRect area = plot.axisRect()->rect();
  // The alarm line far above the data is still in view, as are the others.
  for (const auto& [value, colour] :
       {std::pair{1000.0, kAlarmColour}, std::pair{150.0, kWarningColour},
        std::pair{50.0, kAlarmColour}}) {
    const int y = Y(value);
    ASSERT_TRUE(area.contains(area.center().x(), y)) << value;
    EXPECT_GT(
        CountPixels(image, QRect(area.left(), y - 1, area.width(), 3), Near(ToQColor(colour), 8)),
        area.width() / 4)
        << value;
  }
  // The bars outside are drawn in their colours, the others in the series colour.
  const int barTop = Y(100) + 3;
  EXPECT_GT(CountPixels(image, QRect(X(10) - 2, Y(10), 5, 3), Near(ToQColor(kAlarmColour), 8)), 0);
  EXPECT_GT(CountPixels(image, QRect(X(30) - 2, Y(120), 5, 3), Near(ToQColor(kWarningColour), 8)),
            0);
  EXPECT_GT(CountPixels(image, QRect(X(20) - 2, barTop, 5, 3), Near(kSeries, 8)), 0);
  EXPECT_EQ(CountPixels(image, QRect(X(20) - 2, barTop, 5, 3), Near(ToQColor(kAlarmColour), 8)), 0);
}

TEST_F(SurfaceOnPlot, ALineTakesTheLimitColourWhereManyRowsAreOutside) {
  std::vector<double> values(2000, 100.0);
  for (int r = 600; r < 1400; ++r) values[r] = 300;  // rows 601..1400 above the alarm limit
  values[1799] = 300;                                // and row 1800 alone
  surface.SetChartType(ChartType::Line);
  surface.SetRowSources({{}, [&values](int, bool) {
                           return LimitMarks({{}, {}, {}, 200}, values);
                         }});
  surface.SetData(Values(values));
  const QImage image = Grab();
  const auto red = Near(ToQColor(kAlarmColour), 8);
  const QRect above(QPoint(X(700), Y(300) - 2), QPoint(X(1300), Y(300) + 2));
  EXPECT_GT(CountPixels(image, above, red), above.width() / 2);  // the line itself is red there
  EXPECT_EQ(CountPixels(image, QRect(QPoint(X(100), Y(100) - 2), QPoint(X(500), Y(100) + 2)), red),
            0);
  EXPECT_GT(CountPixels(image, QRect(X(1800) - 3, Y(300) - 3, 7, 7), red), 3);  // a dot
}

TEST_F(SurfaceOnPlot, OneRecordOutsideAmongFiftyThousandShowsWithTheWholeLogInView) {
  constexpr int kRows = 50000;
  constexpr int kOutlier = 31234;
  std::vector<double> values(kRows);
  for (int r = 0; r < kRows; ++r) values[r] = 100 + (r % 7);
  values[kOutlier - 1] = 107;  // just over the limit, amid thousands of bars per pixel
  const auto marks = [&values](int, bool) {
    config::FieldLimits limits;
    limits.alarmHigh = 106.5;
    return LimitMarks(limits, values);
  };
  const auto times = [](int rows, bool) {
    std::vector<double> keys(rows);
    for (int r = 0; r < rows; ++r) keys[r] = kStart + 12.0 * r;
    return std::optional(keys);
  };
  surface.SetData(Values(values));
  for (const bool onTime : {false, true}) {
    RowSources sources{{}, marks};
    if (onTime) sources.times = times;
    surface.SetRowSources(sources);
    const QImage image = Grab();
    const int x = onTime ? X(kStart + 12.0 * (kOutlier - 1)) : X(kOutlier);
    const QRect area = plot.axisRect()->rect();
    const auto red = Near(ToQColor(kAlarmColour), 8);
    EXPECT_GT(CountPixels(image, QRect(x - 3, area.top(), 7, area.height()), red), 3) << onTime;
    // Below the limit line nothing else is red.
    const QRect elsewhere(QPoint(area.left(), Y(106.5) + 3), QPoint(x - 4, area.bottom()));
    EXPECT_EQ(CountPixels(image, elsewhere, red), 0) << onTime;
  }
}

TEST_F(SurfaceOnPlot, ShadingLiesBehindTheFlaggedRows) {
  ChartMarks marks;
  marks.shaded.assign(60, 0);
  for (int r = 21; r <= 40; ++r) marks.shaded[r - 1] = 1;
  surface.SetRowSources({{}, [&marks](int, bool) { return marks; }});
  surface.SetData(Values(std::vector<double>(60, 1.0)));
  const QImage image = Grab();
  const int top = plot.axisRect()->rect().top() + 2;  // above the bars
  const auto shade = Near(ToQColor(marks.shading), 3);
  EXPECT_TRUE(shade(image.pixelColor(X(30), top)));
  EXPECT_TRUE(shade(image.pixelColor(X(21) - 1, top)));
  EXPECT_FALSE(shade(image.pixelColor(X(10), top)));
  EXPECT_FALSE(shade(image.pixelColor(X(50), top)));
  // Below the data, not over it: a bar in the shaded run keeps its colour.
  EXPECT_TRUE(Near(kSeries, 8)(image.pixelColor(X(30), Y(0.5))));
}
