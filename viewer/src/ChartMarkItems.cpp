/*
 * Draws marks beneath and across a QCustomPlot's data. ShadedSpans paints key spans as full-height
 * bands on a layer below the grid, merging spans that meet in pixel terms. LimitLineItems keeps a
 * set of dashed horizontal lines and replaces them as a whole. The shading layer is created by the
 * first ShadedSpans on a plot and reused by any later one.
 */
#include "ChartMarkItems.h"

#include <algorithm>
#include <cmath>

#include "viewer/RgbColour.h"

namespace viewer {
namespace {

constexpr char kLayer[] = "shading";

// Creates the layer on first use, just below "grid", so shading lies under the grid lines and
// graphs. Later calls find the layer and return its name.
QString LayerBelowTheGrid(QCustomPlot* plot) {
  if (plot->layer(kLayer) == nullptr) {
    plot->addLayer(kLayer, plot->layer("grid"), QCustomPlot::limBelow);
  }
  return kLayer;
}

}  // namespace

// The layer has to exist before the QCPLayerable base is built, which is why LayerBelowTheGrid
// runs in the initialiser.
ShadedSpans::ShadedSpans(QCustomPlot* plot) : QCPLayerable(plot, LayerBelowTheGrid(plot)) {}

void ShadedSpans::SetSpans(std::vector<KeySpan> spans, const QColor& colour) {
  spans_ = std::move(spans);
  colour_ = colour;
}

// Clipping to the axis rect keeps spans off the axes and margins.
QRect ShadedSpans::clipRect() const { return mParentPlot->axisRect()->rect(); }

void ShadedSpans::applyDefaultAntialiasingHint(QCPPainter* painter) const {
  // Without antialiasing the band edges fall on whole pixels.
  painter->setAntialiasing(false);
}

void ShadedSpans::draw(QCPPainter* painter) {
  if (spans_.empty()) return;
  const QCPAxis* keys = mParentPlot->xAxis;
  const QRect area = clipRect();
  painter->setPen(Qt::NoPen);
  painter->setBrush(colour_);
  // Pixel columns [left, right) of the span being gathered.
  int left = 0;
  int right = 0;
  bool open = false;
  const auto flush = [&] {
    if (open) painter->drawRect(QRect(left, area.top(), right - left, area.height()));
  };
  for (const KeySpan& span : spans_) {
    // Clamps each span to the visible columns. The right limit is right()+1 because QRect::right()
    // is the last pixel inside the rect.
    const double from = std::max<double>(keys->coordToPixel(span.lower), area.left());
    const double to = std::min<double>(keys->coordToPixel(span.upper), area.right() + 1);
    if (to < area.left() || from > area.right()) continue;
    const int a = static_cast<int>(std::floor(from));
    const int b = std::max(a + 1, static_cast<int>(std::ceil(to)));  // at least a pixel wide
    // A span starting at or before the open run's right edge widens the run: a run of [10,14)
    // followed by a span at pixels 14..20 becomes [10,20). After a gap, the old run is drawn and a
    // new one begins.
    if (open && a <= right) {
      right = std::max(right, b);
    } else {
      flush();
      left = a;
      right = b;
      open = true;
    }
  }
  // Draws the last run still open.
  flush();
}

void LimitLineItems::Show(const std::vector<LimitLine>& lines) {
  for (const auto& item : items_) {
    // A QPointer turns null once its item is gone, so only live items are removed.
    if (item) plot_->removeItem(item);
  }
  items_.clear();
  for (const LimitLine& limit : lines) {
    auto* line = new QCPItemStraightLine(plot_);
    // Two points at keys 0 and 1 with the same value define an unbounded horizontal line at that
    // value.
    line->point1->setCoords(0, limit.value);
    line->point2->setCoords(1, limit.value);
    line->setPen(QPen(ToQColor(limit.colour), 1, Qt::DashLine));
    line->setAntialiased(false);  // a crisp line of one pixel row
    items_.emplace_back(line);
  }
}

}  // namespace viewer
