#include "StatisticsPanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "ChartCursors.h"
#include "PlotStack.h"
#include "viewer/ChartReadout.h"
#include "viewer/chartwindow/ChartKeys.h"
#include "viewer/chartwindow/SeriesStatistics.h"

namespace viewer {
namespace {

enum Column {
  kPlot,
  kField,
  kCount,
  kMinimum,
  kMaximum,
  kMean,
  kDeviation,
  kRms,
  kPeakToPeak,
  kSlope,
  kAtA,
  kAtB,
  kDifference,
  kTimeDifference,
  kColumns
};

QIcon Swatch(const QColor& colour) {
  QPixmap pixmap(12, 12);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

// The value of the record nearest to a cursor, and that record's row.
struct AtCursor {
  double value;
  int row;
};
std::optional<AtCursor> At(const SeriesSamples& samples, std::optional<double> key) {
  if (!key) return std::nullopt;
  const std::optional<size_t> i = NearestSample(samples, *key);
  if (!i) return std::nullopt;
  return AtCursor{samples.values[*i], samples.rows[*i]};
}

}  // namespace

QString FigureText(double value) {
  return std::isfinite(value) ? QString::number(value, 'g', 7) : QStringLiteral("–");
}

StatisticsPanel::StatisticsPanel(const telemetry::TelemetryStore& store, const PlotStack& stack,
                                 const ChartCursors& cursors, QWidget* parent)
    : QWidget(parent),
      store_(store),
      stack_(stack),
      cursors_(cursors),
      stretch_(new QLabel(this)),
      table_(new QTableWidget(0, kColumns, this)) {
  setObjectName("ChartStatistics");
  stretch_->setObjectName("ChartStatisticsStretch");
  table_->setObjectName("ChartStatisticsTable");
  table_->setHorizontalHeaderLabels(
      {"Plot", "Field", "Count", "Minimum", "Maximum", "Mean", "Std. deviation", "RMS",
       "Peak to peak", "Slope (" + SlopeUnitText() + ")", "At A", "At B", "B − A", "Time B − A"});
  table_->horizontalHeaderItem(kDeviation)->setToolTip("Of the sample: n − 1 in the denominator");
  table_->horizontalHeaderItem(kSlope)->setToolTip("Least-squares line through the values");
  table_->verticalHeader()->setVisible(false);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The names take what the figures leave, so the table fits the window without scrolling.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(kField, QHeaderView::Stretch);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(3);
  layout->addWidget(stretch_);
  layout->addWidget(table_);
}

void StatisticsPanel::Update() {
  const std::optional<double> a = cursors_.A();
  const std::optional<double> b = cursors_.B();
  const bool between = a && b;
  const QCPRange view = stack_.KeyRange();
  const double lower = between ? std::min(*a, *b) : view.lower;
  const double upper = between ? std::max(*a, *b) : view.upper;
  stretch_->setText(between
                        ? QString("Between the cursors: %1, %2 apart")
                              .arg(KeyRangeText(lower, upper), KeySpanText(*b - *a))
                        : QString("In view: %1. %2")
                              .arg(KeyRangeText(lower, upper),
                                   a ? QString("Cursor A at %1; a click places B").arg(KeyText(*a))
                                     : QString("A click on a plot places cursor A")));

  int rows = 0;
  for (const PlotStack::Plot& plot : stack_.Plots()) rows += static_cast<int>(plot.series.size());
  table_->setRowCount(rows);
  int row = 0;
  for (int p = 0; p < stack_.PlotCount(); ++p) {
    for (const PlotStack::Series& series : stack_.Plots()[p].series) {
      const SeriesStatistics s = ComputeStatistics(series.samples, lower, upper);
      const std::optional<AtCursor> atA = At(series.samples, a);
      const std::optional<AtCursor> atB = At(series.samples, b);
      std::optional<double> seconds;
      if (atA && atB) {
        const auto t0 = RecordSeconds(store_, series.field->log, atA->row);
        const auto t1 = RecordSeconds(store_, series.field->log, atB->row);
        if (t0 && t1) seconds = *t1 - *t0;
      }
      const QString texts[kColumns] = {
          QString::number(p + 1),
          series.Name(),
          QString::number(s.count),
          FigureText(s.minimum),
          FigureText(s.maximum),
          FigureText(s.mean),
          FigureText(s.standardDeviation),
          FigureText(s.rms),
          FigureText(s.peakToPeak),
          FigureText(s.slope),
          atA ? ValueText(atA->value) : QString(),
          atB ? ValueText(atB->value) : QString(),
          atA && atB ? FigureText(atB->value - atA->value) : QString(),
          seconds ? DurationText(*seconds) : QString(),
      };
      for (int c = 0; c < kColumns; ++c) {
        // Items are kept and given new texts: zooming updates the table many times a second.
        if (QTableWidgetItem* item = table_->item(row, c)) {
          item->setText(texts[c]);
          continue;
        }
        auto* item = new QTableWidgetItem(texts[c]);
        if (c >= kCount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(row, c, item);
      }
      table_->item(row, kField)->setIcon(Swatch(series.graph->pen().color()));
      ++row;
    }
  }
}

}  // namespace viewer
