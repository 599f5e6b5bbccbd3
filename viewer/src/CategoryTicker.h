#pragma once

#include <qcustomplot.h>

#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "viewer/ChartSurface.h"

namespace viewer {

class QcpChartSurface;

// Ticks at rows 1, 1 + tickStep, 1 + 2 tickStep ... of the visible range, labels at those rows
// 1 + k labelStep (a multiple of tickStep). Rows carry the texts given row by row, or a rule
// labels every row; where days are shown, a label stands under its row's day.
class CategoryTicker : public QCPAxisTicker {
 public:
  explicit CategoryTicker(QcpChartSurface* surface) : surface_(surface) {}

  int tickStep = 1;
  int labelStep = 1;
  bool showDays = false;

  // Rows without labels, days and rule.
  void Reset(int rows);
  // Rows kept keep their labels and days; new rows have none yet.
  void Resize(int rows);
  // The first n rows leave; the rest keep their labels and days, n rows lower.
  void DropFirst(int n);
  void SetLabel(int row, const QString& text);
  void SetRule(std::function<QString(int row)> rule) { rule_ = std::move(rule); }
  // The days of the rows from firstRow on, in place of those they had.
  void SetDaysFrom(int firstRow, const std::vector<DayRun>& days);
  int Rows() const { return rows_; }
  QString Label(int row) const;
  // The label as the axis shows it: under its day where days are shown.
  QString ShownLabel(int row) const;
  // Whether rows first..last lie on more than one day.
  bool CrossesDays(int first, int last) const;
  QString Day(int row) const;

 protected:
  // Asked at every layout, for every way of drawing (screen, pixmap, print).
  double getTickStep(const QCPRange& range) override;
  int getSubTickCount(double /*tickStep*/) override { return 0; }
  QString getTickLabel(double tick, const QLocale& locale, QChar format, int precision) override;
  QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

 private:
  // The run of days that row lies in; -1 before the first run.
  int RunOf(int row) const;

  QcpChartSurface* surface_;
  int rows_ = 0;
  std::vector<QString> labels_;
  std::vector<std::pair<int, QString>> days_;  // first row of each run, its day; by first row
  std::function<QString(int row)> rule_;
};

}  // namespace viewer
