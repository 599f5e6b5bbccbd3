#include "StatisticsPanel.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <vector>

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

// The value of the record a cursor reads, and that record's row; none where the series has no
// value.
struct AtCursor {
  double value;
  int row;
};
std::optional<AtCursor> At(const SeriesSamples& samples, std::optional<double> key) {
  if (!key) return std::nullopt;
  const std::optional<size_t> i = SampleAt(samples, *key);
  if (!i) return std::nullopt;
  return AtCursor{samples.values[*i], samples.rows[*i]};
}

}  // namespace

// The table's texts, a row a series. An update changes the whole table with one signal, so the
// view lays its columns out once, not once a cell.
class StatisticsModel : public QAbstractTableModel {
 public:
  struct Row {
    std::array<QString, kColumns> texts;
    QColor colour;
  };
  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(std::vector<Row> rows) {
    if (rows.size() != rows_.size()) {
      beginResetModel();
      rows_ = std::move(rows);
      endResetModel();
    } else if (!rows.empty()) {
      rows_ = std::move(rows);
      emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
    }
  }
  void SetSlopeUnit(const QString& unit) {
    if (unit == slopeUnit_) return;
    slopeUnit_ = unit;
    emit headerDataChanged(Qt::Horizontal, kSlope, kSlope);
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : kColumns;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const Row& row = rows_.at(index.row());
    switch (role) {
      case Qt::DisplayRole:
        return row.texts.at(index.column());
      case Qt::DecorationRole:  // a swatch of the series' colour beside its name
        return index.column() == kField ? QVariant(row.colour) : QVariant();
      case Qt::TextAlignmentRole:
        return index.column() >= kCount ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
      default:
        return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    if (role == Qt::DisplayRole) {
      static const QString kHeaders[kColumns] = {
          "Plot", "Field",        "Count", "Minimum", "Maximum", "Mean",  "Std. deviation",
          "RMS",  "Peak to peak", "Slope", "At A",    "At B",    "B − A", "Time B − A"};
      return section == kSlope ? QString("Slope (%1)").arg(slopeUnit_) : kHeaders[section];
    }
    if (role == Qt::ToolTipRole && section == kDeviation) return "Of the sample: n − 1 below";
    if (role == Qt::ToolTipRole && section == kSlope) return "Of the least-squares line";
    return {};
  }

 private:
  std::vector<Row> rows_;
  QString slopeUnit_ = SlopeUnitText(KeyScale::Records);
};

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
      table_(new QTableView(this)),
      model_(new StatisticsModel(this)) {
  setObjectName("ChartStatistics");
  stretch_->setObjectName("ChartStatisticsStretch");
  table_->setObjectName("ChartStatisticsTable");
  table_->setModel(model_);
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  table_->setFocusPolicy(Qt::NoFocus);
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
  const KeyScale scale = stack_.Scale();
  model_->SetSlopeUnit(SlopeUnitText(scale));
  const QCPRange view = stack_.KeyRange();
  const double lower = between ? std::min(*a, *b) : view.lower;
  const double upper = between ? std::max(*a, *b) : view.upper;
  if (stack_.PlotCount() == 0) {
    stretch_->setText("The statistics of the fields you add show here");
  } else {
    stretch_->setText(
        between ? QString("Between the cursors: %1, %2 apart")
                      .arg(KeyRangeText(lower, upper, scale), KeySpanText(*b - *a, scale))
                : QString("In view: %1. %2")
                      .arg(KeyRangeText(lower, upper, scale),
                           a ? QString("Cursor A at %1; a click places B").arg(KeyText(*a, scale))
                             : QString("A click on a plot places cursor A")));
  }

  std::vector<StatisticsModel::Row> rows;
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
      rows.push_back({{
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
                      },
                      series.graph->pen().color()});
    }
  }
  model_->SetRows(std::move(rows));
}

}  // namespace viewer
