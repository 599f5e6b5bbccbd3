#pragma once

#include <QWidget>

class QLabel;
class QTableView;

namespace viewer {

class ChartCursors;
class PlotStack;
class StatisticsModel;

// The table under the plots: a row a series with its statistics over the keys in view, or
// between the measurement cursors once both are placed, and its values at the cursors with
// their differences in value and in time.
class StatisticsPanel : public QWidget {
  Q_OBJECT

 public:
  StatisticsPanel(const PlotStack& stack, const ChartCursors& cursors, QWidget* parent);

  // Asks every series' source for its figures again: those of its records, not of what is drawn.
  // Figures still being read show as an ellipsis until they come.
  void Update();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitColumns();

  const PlotStack& stack_;
  const ChartCursors& cursors_;
  QLabel* stretch_;
  QTableView* table_;
  StatisticsModel* model_;
};

// A computed figure as the table shows it: seven significant digits; a dash for none.
QString FigureText(double value);

}  // namespace viewer
