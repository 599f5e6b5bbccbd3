/*
 * Turns chart rows, numbered from 1, into ticks and labels for a QCustomPlot axis. Row labels live
 * in labels_ at index row - 1 unless a rule is set, and day runs live in days_ as first-row and
 * day pairs sorted by first row, found by binary search. Reset, Resize, DropFirst and SetDaysFrom
 * keep both in line with the rows as records come and go. At each layout getTickStep first lets
 * the surface prepare the axis, then createTickVector places ticks and getTickLabel labels every
 * labelStep-th row.
 */
#include "CategoryTicker.h"

#include <algorithm>
#include <cmath>

#include "viewer/QcpChartSurface.h"

namespace viewer {

void CategoryTicker::Reset(int rows) {
  rows_ = std::max(0, rows);
  labels_.assign(rows_, QString());
  days_.clear();
  // Reset also drops the rule; Resize keeps it.
  rule_ = nullptr;
}

void CategoryTicker::Resize(int rows) {
  rows_ = std::max(0, rows);
  labels_.resize(rows_);
  // Runs that begin past the new last row go; a run beginning at that row stays.
  std::erase_if(days_, [this](const auto& run) { return run.first > rows_; });
}

void CategoryTicker::DropFirst(int n) {
  n = std::clamp(n, 0, rows_);
  labels_.erase(labels_.begin(), labels_.begin() + n);
  rows_ -= n;
  // The runs that began among the rows gone: the last of them now begins at row 1.
  std::vector<std::pair<int, QString>> kept;
  for (const auto& [first, day] : days_) {
    // With runs at rows 1, 4 and 8 and n = 5, the first two both land on row 1 and only the later
    // day is kept there, and the third moves to row 3.
    const int moved = std::max(1, first - n);
    if (!kept.empty() && kept.back().first == moved) {
      kept.back().second = day;
    } else {
      kept.emplace_back(moved, day);
    }
  }
  days_ = std::move(kept);
}

void CategoryTicker::SetLabel(int row, const QString& text) {
  // Rows outside 1..rows_ are ignored.
  if (row >= 1 && row <= rows_) labels_[row - 1] = text;
}

void CategoryTicker::SetDaysFrom(int firstRow, const std::vector<DayRun>& days) {
  // Runs beginning at firstRow or later are replaced; earlier runs stay.
  std::erase_if(days_, [firstRow](const auto& run) { return run.first >= firstRow; });
  for (const DayRun& run : days) {
    const QString day = QString::fromStdString(run.day);
    const bool sameRun =
        !days_.empty() && (run.firstRow <= days_.back().first || day == days_.back().second);
    if (run.firstRow >= firstRow && !sameRun) days_.emplace_back(run.firstRow, day);
  }
}

QString CategoryTicker::Label(int row) const {
  if (row < 1 || row > rows_) return {};
  // A rule, when set, wins over the stored labels.
  return rule_ ? rule_(row) : labels_[row - 1];
}

int CategoryTicker::RunOf(int row) const {
  const auto after = std::upper_bound(days_.begin(), days_.end(), row,
                                      [](int r, const auto& run) { return r < run.first; });
  // With runs at rows 1 and 10, row 12 gives run 1, row 5 run 0 and row 0 gives -1.
  return static_cast<int>(after - days_.begin()) - 1;
}

QString CategoryTicker::Day(int row) const {
  const int run = RunOf(row);
  return run < 0 ? QString() : days_[run].second;
}

bool CategoryTicker::CrossesDays(int first, int last) const {
  // Runs change with the day, so a second run in view is a second day.
  return first <= last && RunOf(first) != RunOf(last);
}

QString CategoryTicker::ShownLabel(int row) const {
  const QString label = Label(row);
  if (!showDays || label.isEmpty()) return label;
  const QString day = Day(row);
  return day.isEmpty() ? label : day + "\n" + label;
}

double CategoryTicker::getTickStep(const QCPRange& /*range*/) {
  surface_->PrepareCategoryAxis();
  return tickStep;
}

QString CategoryTicker::getTickLabel(double tick, const QLocale& /*locale*/, QChar /*format*/,
                                     int /*precision*/) {
  const long row = std::lround(tick);
  // With labelStep 5, rows 1, 6, 11 ... are labelled and the other ticks stay blank.
  return (row - 1) % labelStep == 0 ? ShownLabel(static_cast<int>(row)) : QString();
}

QVector<double> CategoryTicker::createTickVector(double /*tickStep*/, const QCPRange& range) {
  QVector<double> ticks;
  const double last = std::min(range.upper, static_cast<double>(rows_));
  // With range.lower 7.3 and tickStep 5, ceil(6.3 / 5) = 2 puts the first tick at row 11; ticks
  // stop at range.upper or the last row.
  double row = 1.0 + tickStep * std::max(0.0, std::ceil((range.lower - 1.0) / tickStep));
  for (; row <= last; row += tickStep) ticks.append(row);
  return ticks;
}

}  // namespace viewer
