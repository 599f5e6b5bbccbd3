#pragma once

#include <qcustomplot.h>

#include <QString>
#include <functional>
#include <vector>

namespace viewer {

class QcpChartSurface;

// Ticks and labels at rows 1, 1 + step, 1 + 2 step ... of the visible range. Rows carry the texts
// given row by row, or a rule labels every row.
class CategoryTicker : public QCPAxisTicker {
 public:
  explicit CategoryTicker(QcpChartSurface* surface) : surface_(surface) {}

  int step = 1;

  // Rows without labels and without a rule.
  void Reset(int rows);
  // Rows kept keep their labels; new rows have none yet.
  void Resize(int rows);
  void SetLabel(int row, const QString& text);
  void SetRule(std::function<QString(int row)> rule) { rule_ = std::move(rule); }
  int Rows() const { return rows_; }
  QString Label(int row) const;

 protected:
  // Asked at every layout, for every way of drawing (screen, pixmap, print).
  double getTickStep(const QCPRange& range) override;
  int getSubTickCount(double /*tickStep*/) override { return 0; }
  QString getTickLabel(double tick, const QLocale& locale, QChar format, int precision) override;
  QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

 private:
  QcpChartSurface* surface_;
  int rows_ = 0;
  std::vector<QString> labels_;
  std::function<QString(int row)> rule_;
};

}  // namespace viewer
