#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QCustomPlot;
class QMouseEvent;

namespace viewer {

class Prompts;
class QcpChartSurface;

// What a chart needs to know from the window to explain its rows: the time label of a row
// (empty where its log has none), the names of its series, and what a click on a row does.
struct ChartContext {
  std::function<QString(int row)> timeOfRow;
  std::function<QString(int series)> seriesName;
  std::function<void(int row)> rowClicked;  // may be empty
};

// The readout under the cursor, zoom and pan, a double-click to see the whole log again, and the
// context menu with picture and data export, for one chart.
class ChartInteraction : public QObject {
 public:
  ChartInteraction(QcpChartSurface& surface, Prompts& prompts, ChartContext context);

  // The row under a position of the plot, or 0 when none is.
  int RowAt(QPoint position) const;
  // What the readout says about a row.
  QString Readout(int row) const;
  // The charted rows as CSV: row number, category label, one column a series, with a header.
  QString DataAsCsv() const;
  bool SavePicture(const QString& path, int scale) const;

  void CopyDataAsCsv() const;
  void SaveDataAsCsv();
  void SaveChartAsPng();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowContextMenu(QPoint position);
  void MouseMoved(QMouseEvent* event);

  QcpChartSurface& surface_;
  QCustomPlot* plot_;
  Prompts& prompts_;
  ChartContext context_;
  QPoint pressedAt_;
};

}  // namespace viewer
