/*
 * Saves a chart's key and value ranges and restores them once the rows change: a view of
 * everything is reset, a view at the newest key slides to the new end at its width, and other
 * views stay. A corner text item marks, while following, a view away from the end.
 */
#include "SlidingView.h"

#include <qcustomplot.h>

#include <algorithm>

namespace viewer {
namespace {

// The relative slack for edge tests is scaled by the span's width, and never goes below 1e-6 keys.
constexpr double kSlack = 1e-6;

}  // namespace

SlidingView::SlidingView(QCustomPlot* plot) : plot_(plot), mark_(new QCPItemText(plot)) {
  mark_->setObjectName("FollowMark");
  mark_->position->setType(QCPItemPosition::ptAxisRectRatio);
  // Ratio coordinates pin the mark to the axis rect's top right corner, whatever the ranges.
  mark_->position->setCoords(1.0, 0.0);
  mark_->setPositionAlignment(Qt::AlignRight | Qt::AlignTop);
  mark_->setClipToAxisRect(false);
  mark_->setText(QString::fromUtf8("Paused \u2014 click for the newest records \u25B8"));
  mark_->setColor(Qt::white);
  mark_->setBrush(QColor(214, 94, 0));
  mark_->setPen(Qt::NoPen);
  mark_->setPadding(QMargins(6, 2, 6, 2));
  mark_->setSelectable(false);
  mark_->setVisible(false);
}

SlidingView::~SlidingView() {
  // The plot may outlive us; it keeps no mark that nobody updates.
  plot_->removeItem(mark_);
}

ChartView SlidingView::Capture(KeySpan whole) const {
  const QCPRange keys = plot_->xAxis->range();
  const QCPRange values = plot_->yAxis->range();
  const double slack = kSlack * std::max(1.0, whole.upper - whole.lower);
  ChartView view;
  view.firstKey = keys.lower;
  view.lastKey = keys.upper;
  view.lowValue = values.lower;
  view.highValue = values.upper;
  // A whole span of 0 to 100 gives a slack of 1e-4, so a view ending at 99.99995 still counts as
  // at the end.
  view.atEnd = keys.upper >= whole.upper - slack;
  view.whole = view.atEnd && keys.lower <= whole.lower + slack;
  return view;
}

void SlidingView::Place(const ChartView& before, KeySpan whole, bool anyRows,
                        const std::function<void()>& resetView) {
  if (before.whole) {
    resetView();
  } else {
    const double width = before.lastKey - before.firstKey;
    if (before.atEnd) {
      // At the end, the width is kept and the view moves right, clamped at the first key: width 20
      // and a span of 0 to 130 show 110 to 130.
      plot_->xAxis->setRange(std::max(whole.lower, whole.upper - width), whole.upper);
    } else {
      plot_->xAxis->setRange(before.firstKey, before.lastKey);
    }
    plot_->yAxis->setRange(before.lowValue, before.highValue);
  }
  UpdateMark(whole, anyRows);
}

void SlidingView::ShowNewest(KeySpan whole, bool anyRows, const std::function<void()>& resetView) {
  ChartView view = Capture(whole);
  view.atEnd = true;
  // A view at least as wide as the span is reset rather than slid.
  view.whole = view.lastKey - view.firstKey >= whole.upper - whole.lower - kSlack;
  Place(view, whole, anyRows, resetView);
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void SlidingView::SetFollowing(bool following) { following_ = following; }

void SlidingView::UpdateMark(KeySpan whole, bool anyRows) {
  const bool shown = following_ && anyRows && !Capture(whole).atEnd;
  if (shown != mark_->visible()) {
    mark_->setVisible(shown);
    plot_->replot(QCustomPlot::rpQueuedReplot);
  }
}

bool SlidingView::MarkAt(QPoint position) const {
  if (!mark_->visible()) return false;
  const QRectF area(mark_->topLeft->pixelPosition(), mark_->bottomRight->pixelPosition());
  return area.normalized().contains(position);
}

}  // namespace viewer
