#include "CategoryTicker.h"

#include <algorithm>
#include <cmath>

#include "viewer/QcpChartSurface.h"

namespace viewer {

void CategoryTicker::Reset(int rows) {
  rows_ = std::max(0, rows);
  labels_.assign(rows_, QString());
  rule_ = nullptr;
}

void CategoryTicker::Resize(int rows) {
  rows_ = std::max(0, rows);
  labels_.resize(rows_);
}

void CategoryTicker::SetLabel(int row, const QString& text) {
  if (row >= 1 && row <= rows_) labels_[row - 1] = text;
}

QString CategoryTicker::Label(int row) const {
  if (row < 1 || row > rows_) return {};
  return rule_ ? rule_(row) : labels_[row - 1];
}

double CategoryTicker::getTickStep(const QCPRange& /*range*/) {
  surface_->PrepareCategoryAxis();
  return step;
}

QString CategoryTicker::getTickLabel(double tick, const QLocale& /*locale*/, QChar /*format*/,
                                     int /*precision*/) {
  return Label(static_cast<int>(std::lround(tick)));
}

QVector<double> CategoryTicker::createTickVector(double /*tickStep*/, const QCPRange& range) {
  QVector<double> ticks;
  const double last = std::min(range.upper, static_cast<double>(rows_));
  double row = 1.0 + step * std::max(0.0, std::ceil((range.lower - 1.0) / step));
  for (; row <= last; row += step) ticks.append(row);
  return ticks;
}

}  // namespace viewer
