#pragma once

#include <qcustomplot.h>

#include <QPointer>
#include <vector>

#include "viewer/ChartMarks.h"
#include "viewer/RowKeys.h"

namespace viewer {

// Shades key spans across the whole height of the axis rectangle, on a layer of its own below the
// grid and the data. One layerable draws every span and joins spans that meet within a pixel, so
// a log that flips between sun and eclipse at every record costs no more than a few wide runs.
class ShadedSpans : public QCPLayerable {
 public:
  explicit ShadedSpans(QCustomPlot* plot);

  void SetSpans(std::vector<KeySpan> spans, const QColor& colour);
  const std::vector<KeySpan>& Spans() const { return spans_; }

 protected:
  QRect clipRect() const override;
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
  void draw(QCPPainter* painter) override;

 private:
  std::vector<KeySpan> spans_;
  QColor colour_;
};

// Limit lines across a plot, replaced as a whole and removed with their owner.
class LimitLineItems {
 public:
  explicit LimitLineItems(QCustomPlot* plot) : plot_(plot) {}
  ~LimitLineItems() { Show({}); }
  LimitLineItems(const LimitLineItems&) = delete;
  LimitLineItems& operator=(const LimitLineItems&) = delete;

  void Show(const std::vector<LimitLine>& lines);

 private:
  QCustomPlot* plot_;
  std::vector<QPointer<QCPAbstractItem>> items_;
};

}  // namespace viewer
