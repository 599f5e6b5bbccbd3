#pragma once

#include <QMetaObject>
#include <QPoint>
#include <functional>

#include "viewer/ChartView.h"
#include "viewer/RowKeys.h"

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

  // What is in view of the keys the rows span (whole).
  ChartView Capture(KeySpan whole) const;
  // Places the view as it was before (then over other rows) for the rows spanning whole now;
  // resetView shows the whole log with its values scaled.
  void Place(const ChartView& before, KeySpan whole, bool anyRows,
             const std::function<void()>& resetView);
  // The newest rows at the same zoom.
  void ShowNewest(KeySpan whole, bool anyRows, const std::function<void()>& resetView);

  void SetFollowing(bool following);
  bool MarkAt(QPoint position) const;
  // The mark is shown while following and the newest row is out of view.
  void UpdateMark(KeySpan whole, bool anyRows);

 private:
  QCustomPlot* plot_;
  QCPItemText* mark_;
  bool following_ = false;
};

}  // namespace viewer
