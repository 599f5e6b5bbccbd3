/*
 * Shows a table of per-series statistics under the plots, with a line above it describing the
 * stretch they cover. Update reads the cursors and the stack's scale and view, then asks each
 * series' source for statistics over the cursors' stretch or the view. It also reads each series'
 * values at the cursors and hands all rows to StatisticsModel at once. FitColumns then sizes the
 * columns, and runs again whenever the viewport is resized. ElidingHeader and FitWidths let
 * columns shrink below their texts down to a least width before the table scrolls.
 */
#include "StatisticsPanel.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "ChartCursors.h"
#include "PlotStack.h"
#include "document/CsvText.h"
#include "viewer/chartwindow/ChartKeys.h"
#include "viewer/chartwindow/SeriesStatistics.h"

namespace viewer {
namespace {

// Columns in table order; kColumns counts them and sizes each row's array of texts.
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

// The value of the sample a cursor reads; none where the series has no value.
struct AtCursor {
  double value;
  size_t sample;
};
// No cursor, or no readable sample near it, gives none; the sample index is kept so the time
// between two cursors can be asked of the source.
std::optional<AtCursor> At(const SeriesSamples& samples, std::optional<double> key) {
  if (!key) return std::nullopt;
  const std::optional<size_t> i = SampleAt(samples, *key);
  if (!i) return std::nullopt;
  return AtCursor{samples.values[*i], *i};
}

// A header whose texts end in an ellipsis where their section is too narrow for them: the style
// would cut them at both ends.
class ElidingHeader : public QHeaderView {
 public:
  using QHeaderView::QHeaderView;

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The section's width less the header margin on both sides.
    const int room =
        sectionSize(logicalIndex) - 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
    option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, room);
  }
};

// Column widths for the room there is: each column as wide as its texts, the field's taking what
// is left over; with too little room each gives up width in proportion to what it has beyond its
// least, its texts elided; below the least widths the table scrolls.
std::vector<int> FitWidths(const std::vector<int>& natural, const std::vector<int>& least, int room,
                           int stretch) {
  std::vector<int> widths = natural;
  const int total = std::accumulate(natural.begin(), natural.end(), 0);
  // Room to spare: every column keeps its natural width and the stretch column takes the rest.
  if (total <= room) {
    widths[static_cast<size_t>(stretch)] += room - total;
    return widths;
  }
  int slack = 0;
  for (size_t c = 0; c < natural.size(); ++c) slack += natural[c] - least[c];
  const int excess = total - room;
  // Not even the least widths fit: each column takes its least, and the view scrolls.
  if (excess >= slack) return least;
  int cut = 0;
  for (size_t c = 0; c < natural.size(); ++c) {
    // Each column gives up excess × its slack / total slack, multiplied in 64 bits; excess 30 over
    // slacks 20 and 40 gives shares 10 and 20.
    const int share =
        static_cast<int>(static_cast<long long>(excess) * (natural[c] - least[c]) / slack);
    widths[c] -= share;
    cut += share;
  }
  // Integer division can leave the cut short: excess 10 over three slacks of 20 gives 3 + 3 + 3,
  // and one more pixel comes off the first column still above its least.
  for (size_t c = 0; cut < excess && c < widths.size(); ++c) {  // what rounding left
    if (widths[c] > least[c]) {
      --widths[c];
      ++cut;
    }
  }
  return widths;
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
    // A changed row count needs a reset; the same count only signals that every cell changed, and
    // no rows before or after needs nothing.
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
    // Only the slope header's text depends on the unit.
    emit headerDataChanged(Qt::Horizontal, kSlope, kSlope);
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : kColumns;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // at() checks the row against the stored rows.
    const Row& row = rows_.at(index.row());
    switch (role) {
      case Qt::DisplayRole:
        return row.texts.at(index.column());
      case Qt::DecorationRole:  // a swatch of the series' colour beside its name
        return index.column() == kField ? QVariant(row.colour) : QVariant();
      case Qt::TextAlignmentRole:
        // Every column from the count on holds numbers, aligned right.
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
      // The slope header carries the unit of the key scale in use.
      return section == kSlope ? QString("Slope (%1)").arg(slopeUnit_) : kHeaders[section];
    }
    if (role == Qt::ToolTipRole && section == kDeviation) return "Of the sample: n − 1 below";
    if (role == Qt::ToolTipRole && section == kSlope) return "Of the least-squares line";
    return {};
  }

 private:
  std::vector<Row> rows_;
  // Holds the records unit until Update first sets the scale in use.
  QString slopeUnit_ = SlopeUnitText(KeyScale::Records);
};

QString FigureText(double value) {
  // NaN and infinities show as a dash.
  return std::isfinite(value) ? QString::number(value, 'g', 7) : QStringLiteral("–");
}

StatisticsPanel::StatisticsPanel(const PlotStack& stack, const ChartCursors& cursors,
                                 QWidget* parent)
    : QWidget(parent),
      stack_(stack),
      cursors_(cursors),
      stretch_(new QLabel(this)),
      table_(new QTableView(this)),
      model_(new StatisticsModel(this)) {
  setObjectName("ChartStatistics");
  stretch_->setObjectName("ChartStatisticsStretch");
  table_->setObjectName("ChartStatisticsTable");
  // Replaces the default header so section texts end in an ellipsis rather than being cut at both
  // ends.
  table_->setHorizontalHeader(new ElidingHeader(Qt::Horizontal, table_));
  table_->setModel(model_);
  table_->verticalHeader()->setVisible(false);
  // Row height is the font's line height plus eight pixels.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Columns fit the table's width (FitColumns); texts that do not fit end in an ellipsis.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Viewport resizes reach eventFilter, which fits the columns to the new width.
  table_->viewport()->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(3);
  layout->addWidget(stretch_);
  layout->addWidget(table_);
}

void StatisticsPanel::Update() {
  const std::optional<double> a = cursors_.A();
  const std::optional<double> b = cursors_.B();
  // Statistics cover the span between the cursors only once both are placed; otherwise they cover
  // the keys in view.
  const bool between = a && b;
  const KeyScale scale = stack_.Scale();
  model_->SetSlopeUnit(SlopeUnitText(scale));
  const QCPRange view = stack_.KeyRange();
  // Cursors can be placed in either order, so the smaller key becomes the lower bound.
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
      SeriesSource& source = *series.source;
      // An empty result means figures still being read: each statistic column then shows an
      // ellipsis.
      const std::optional<SeriesStatistics> s = source.Statistics({lower, upper});
      const SeriesSamples& samples = source.Samples();
      const std::optional<AtCursor> atA = At(samples, a);
      const std::optional<AtCursor> atB = At(samples, b);
      std::optional<double> seconds;
      if (atA && atB) {
        // The time difference needs both cursors on samples and a time for each sample from the
        // source; otherwise its cell stays empty.
        const auto t0 = source.SecondsOf(atA->sample);
        const auto t1 = source.SecondsOf(atB->sample);
        if (t0 && t1) seconds = *t1 - *t0;
      }
      // Picks one figure out of the statistics by member pointer, so each statistic column shares
      // the same empty-result handling.
      const auto figure = [&s](double SeriesStatistics::*member) {
        return s ? FigureText((*s).*member) : QStringLiteral("…");
      };
      rows.push_back({{
                          QString::number(p + 1),
                          series.Name(),
                          s ? QString::number(s->count) : QStringLiteral("…"),
                          figure(&SeriesStatistics::minimum),
                          figure(&SeriesStatistics::maximum),
                          figure(&SeriesStatistics::mean),
                          figure(&SeriesStatistics::standardDeviation),
                          figure(&SeriesStatistics::rms),
                          figure(&SeriesStatistics::peakToPeak),
                          figure(&SeriesStatistics::slope),
                          atA ? document::ValueText(atA->value) : QString(),
                          atB ? document::ValueText(atB->value) : QString(),
                          atA && atB ? FigureText(atB->value - atA->value) : QString(),
                          seconds ? DurationText(*seconds) : QString(),
                      },
                      series.Colour()});
    }
  }
  // One SetRows per update, so the view hears of the change once.
  model_->SetRows(std::move(rows));
  // New texts change the natural widths, so the columns are fitted again.
  FitColumns();
}

bool StatisticsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_->viewport() && event->type() == QEvent::Resize) FitColumns();
  // The event is passed on, so the viewport still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

void StatisticsPanel::FitColumns() {
  QHeaderView* header = table_->horizontalHeader();
  // The least a column keeps: three characters and the ellipsis (beside the field's swatch), or
  // all of a shorter text.
  const int leastText = header->fontMetrics().horizontalAdvance(QStringLiteral("000…")) +
                        2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
  const QAbstractItemView* view = table_;  // where the cells' width is asked for
  std::vector<int> natural, least;
  for (int c = 0; c < kColumns; ++c) {
    // A column's natural width is the wider of its header text and its widest cell.
    natural.push_back(std::max(header->sectionSizeHint(c), view->sizeHintForColumn(c)));
    const int swatch = c == kField ? table_->iconSize().width() + 4 : 0;
    // A column narrower by nature than the least keeps all of its width.
    least.push_back(std::min(natural.back(), leastText + swatch));
  }
  // Fitted to the viewport's width, with the field column taking any surplus.
  const std::vector<int> widths = FitWidths(natural, least, table_->viewport()->width(), kField);
  for (int c = 0; c < kColumns; ++c) header->resizeSection(c, widths[static_cast<size_t>(c)]);
}

}  // namespace viewer
