#pragma once

#include <QObject>

class QCheckBox;
class QCustomPlot;
class QGroupBox;
class QLabel;
class QWidget;

namespace viewer {

// Under the tab pages: the record time label, and the chart frame holding the field chart and
// the bar toggle.
class ChartFrame : public QObject {
  Q_OBJECT

 public:
  explicit ChartFrame(QWidget* client);

  // The field chart, for the chart surface that draws on it.
  QCustomPlot* Chart() const { return chart_; }
  bool Bars() const;
  // How far the bar toggle reaches into the field chart from its right edge, in pixels.
  int BarToggleOverlap() const;
  // The frame caption naming the selected field.
  void ShowCaption(const QString& caption);
  // A record's time label, or the time span of a WOD or HRD log.
  void ShowRecordTime(const QString& text);
  // Snapshots leave the bar toggle out of the picture.
  void SetBarToggleShown(bool shown);

 signals:
  void barToggleClicked();

 private:
  QLabel* recordTime_;
  QGroupBox* frame_;
  QCustomPlot* chart_;
  QCheckBox* barToggle_;
};

}  // namespace viewer
