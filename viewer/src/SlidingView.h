#pragma once

#include <QMetaObject>
#include <QPoint>
#include <functional>

#include "viewer/ChartView.h"

class QCustomPlot;
class QCPItemText;

namespace viewer {

// Keeps a chart's view over rows that come and go: a view of the whole log grows with it, a view
// of the newest rows slides along, any other stays where the user put it. While records are
// followed, a view away from the newest rows shows a mark that brings them back.
class SlidingView {
 public:
  explicit SlidingView(QCustomPlot* plot);
  ~SlidingView();
  SlidingView(const SlidingView&) = delete;
  SlidingView& operator=(const SlidingView&) = delete;

  ChartView Capture(int rows) const;
  // Places the view for rows after it was before (then over another number of rows); resetView
  // shows the whole log with its values scaled.
  void Place(const ChartView& before, int rows, const std::function<void()>& resetView);
  // The newest rows at the same zoom.
  void ShowNewest(int rows, const std::function<void()>& resetView);

  void SetFollowing(bool following);
  bool MarkAt(QPoint position) const;
  // The mark is shown while following and the newest row is out of view.
  void UpdateMark(int rows);

 private:
  QCustomPlot* plot_;
  QCPItemText* mark_;
  bool following_ = false;
};

}  // namespace viewer
