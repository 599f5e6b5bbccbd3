#pragma once

#include <qcustomplot.h>

#include <vector>

// What a chart draws, read from its plot rather than from what the program meant to draw.
inline int DrawnRows(QCustomPlot* plot, int series = 0) {
  if (plot->plottableCount() <= series) return 0;
  return plot->plottable(series)->interface1D()->dataCount();
}

inline std::vector<double> DrawnValues(QCustomPlot* plot, int series = 0) {
  std::vector<double> values;
  for (int i = 0; i < DrawnRows(plot, series); ++i) {
    values.push_back(plot->plottable(series)->interface1D()->dataMainValue(i));
  }
  return values;
}

// Bars (or, when there are more bars in view than pixels, one impulse a row) or a line.
inline bool DrawnAsBars(QCustomPlot* plot) {
  if (plot->plottableCount() == 0) return false;
  if (qobject_cast<QCPBars*>(plot->plottable(0))) return true;
  auto* graph = qobject_cast<QCPGraph*>(plot->plottable(0));
  return graph != nullptr && graph->lineStyle() == QCPGraph::lsImpulse;
}

// Rows between two labelled ticks of the category axis.
inline double LabelStep(QCustomPlot* plot) {
  const QVector<double> ticks = plot->xAxis->tickVector();
  const QVector<QString> labels = plot->xAxis->tickVectorLabels();
  std::vector<double> labelled;
  for (qsizetype i = 0; i < ticks.size(); ++i) {
    if (!labels[i].isEmpty()) labelled.push_back(ticks[i]);
  }
  return labelled.size() < 2 ? 0.0 : labelled[1] - labelled[0];
}
