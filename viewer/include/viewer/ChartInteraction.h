#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

#include "viewer/ChartReadout.h"

class QAction;
class QCustomPlot;
class QMouseEvent;

namespace viewer {

class Prompts;
class QcpChartSurface;

// The readout under the cursor, zoom and pan, a double-click to see the whole log again, and the
// context menu with picture and data export, for one chart. A child of the chart's plot.
class ChartInteraction : public QObject {
  Q_OBJECT

 public:
  // rowClicked, when given, runs on a click (not a drag) on a row.
  ChartInteraction(QcpChartSurface& surface, Prompts& prompts, ChartReadout readout,
                   std::function<void(int row)> rowClicked = {});

  // The row under a position of the plot, or 0 when none is.
  int RowAt(QPoint position) const;
  // What the readout says about a row.
  QString Readout(int row) const;
  enum class CsvRows { All, InView };
  // The charted rows as CSV: row number, time, category label, one column a series.
  QString DataAsCsv(CsvRows rows = CsvRows::All) const;
  bool SavePicture(const QString& path, int scale) const;

  // Chart options shown at the end of the context menu.
  void AddChartOptions(const QList<QAction*>& actions) { options_ = actions; }
  // The title a saved picture carries.
  void SetPictureTitle(std::function<QString()> title) { pictureTitle_ = std::move(title); }

  void CopyDataAsCsv(CsvRows rows = CsvRows::All) const;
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
  ChartReadout readout_;
  std::function<void(int row)> rowClicked_;
  QPoint pressedAt_;
  QList<QAction*> options_;
  std::function<QString()> pictureTitle_;
};

}  // namespace viewer
