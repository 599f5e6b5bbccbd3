/*
 * Draws the plot stack's cursors on QCustomPlot's overlay layer. A grey line follows the mouse,
 * with a dot on each series and a readout of their values, and clicks place two dashed measurement
 * lines, A and B. The items of each plot are built after the stack changes and removed just before
 * it does, since they are tied to its axis rects. Update moves every item from follow_, a_ and b_
 * and replots only the overlay. A click moves the nearer measurement line; a double-click restores
 * the pair from before its first click.
 */
#include "ChartCursors.h"

#include <QFontMetrics>
#include <cmath>

#include "PlotStack.h"
#include "document/CsvText.h"
#include "viewer/chartwindow/ChartKeys.h"

namespace viewer {
namespace {

// QCustomPlot's own buffered top layer: the cursors redraw without the data, and the stack
// keeps one paint buffer fewer than with a layer of their own.
constexpr char kLayer[] = "overlay";
constexpr int kClickSlack = 4;  // pixels a press may move and still be a click
const QColor kFollowColour(128, 128, 128);
const QColor kMeasureColour(40, 40, 40);

// Every item of the cursors: on their layer, inside one plot, hidden until placed.
template <typename Item>
Item* CursorItem(QCustomPlot* plot, QCPAxisRect* rect) {
  // The plot takes the new item; removeItem deletes it later.
  auto* item = new Item(plot);
  item->setLayer(kLayer);
  item->setClipAxisRect(rect);
  item->setSelectable(false);
  item->setVisible(false);
  return item;
}

// A position given as a key of the plot and a height as a share of it (0 top, 1 bottom).
void AtKeyAndHeight(QCPItemPosition* position, QCPAxisRect* rect) {
  position->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
  position->setAxisRect(rect);
  // Only y is a ratio while x stays a key, so a line from (key, 0) to (key, 1) spans the full
  // height at any zoom.
  position->setTypeY(QCPItemPosition::ptAxisRectRatio);
}

QCPItemStraightLine* VerticalLine(QCustomPlot* plot, QCPAxisRect* rect, const QPen& pen) {
  auto* line = CursorItem<QCPItemStraightLine>(plot, rect);
  line->setPen(pen);
  line->setAntialiased(false);  // one crisp pixel wide
  AtKeyAndHeight(line->point1, rect);
  AtKeyAndHeight(line->point2, rect);
  return line;
}

void ShowLine(QCPItemStraightLine* line, std::optional<double> key) {
  // An empty key hides the line and leaves its old coordinates.
  line->setVisible(key.has_value());
  if (!key) return;
  line->point1->setCoords(*key, 0);
  line->point2->setCoords(*key, 1);
}

QCPItemText* CursorLabel(QCustomPlot* plot, QCPAxisRect* rect, const QString& name) {
  auto* label = CursorItem<QCPItemText>(plot, rect);
  label->setText(name);
  label->setColor(kMeasureColour);
  label->setBrush(Qt::white);
  label->setPadding(QMargins(3, 1, 3, 1));
  label->setPositionAlignment(Qt::AlignTop | Qt::AlignHCenter);
  AtKeyAndHeight(label->position, rect);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

void ShowLabel(QCPItemText* label, std::optional<double> key) {
  // Labels exist only after Build has found at least one plot.
  if (label == nullptr) return;
  label->setVisible(key.has_value());
  if (key) label->position->setCoords(*key, 0);
}

}  // namespace

ChartCursors::ChartCursors(PlotStack& stack) : QObject(&stack), stack_(stack) {
  QCustomPlot* plot = stack_.Widget();
  // Buffered, the overlay replots on its own on mouse moves, without drawing the data again.
  plot->layer(kLayer)->setMode(QCPLayer::lmBuffered);
  plot->setMouseTracking(true);
  // The filter only watches for Leave, to hide the follow line.
  plot->installEventFilter(this);
  connect(&stack_, &PlotStack::aboutToChange, this, [this] { Release(); });
  connect(&stack_, &PlotStack::changed, this, [this] { Build(); });
  connect(&stack_, &PlotStack::samplesChanged, this, [this] { Update(); });
  // A pan or zoom leaves the line's key at a new pixel, so the line is hidden until the mouse
  // moves again.
  connect(&stack_, &PlotStack::keyRangeChanged, this, [this] { Follow(std::nullopt); });
  connect(plot, &QCustomPlot::mousePress, this,
          [this](QMouseEvent* event) { pressedAt_ = event->pos(); });
  connect(plot, &QCustomPlot::mouseRelease, this, [this](QMouseEvent* event) { Released(event); });
  connect(plot, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent*) {
    // The double-click's first click placed a cursor: take it back.
    releaseEndsDoubleClick_ = true;
    // previousA_ and previousB_ were saved by the Place that the first click made.
    SetMeasurement(previousA_, previousB_);
  });
  connect(plot, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) {
    // Following happens only with no button held, so the line is hidden during a drag.
    Follow(event->buttons() == Qt::NoButton ? KeyAt(event->pos()) : std::nullopt);
  });
}

std::optional<double> ChartCursors::KeyAt(QPoint position) const {
  const int plot = stack_.PlotAt(position);
  // A negative index means the point is outside every plot. The rect test then also rejects the
  // axes and margins.
  if (plot < 0) return std::nullopt;
  const QCPAxisRect* rect = stack_.Plots()[plot].rect;
  if (!rect->rect().contains(position)) return std::nullopt;
  return rect->axis(QCPAxis::atBottom)->pixelToCoord(position.x());
}

void ChartCursors::Released(QMouseEvent* event) {
  // Qt sends one more release after a double-click. std::exchange clears the flag, so only that
  // release is ignored.
  if (std::exchange(releaseEndsDoubleClick_, false)) return;
  if (event->button() != Qt::LeftButton) return;
  // A press at (100, 50) and release at (103, 52) moves 5 pixels, more than 4, so it counts as a
  // drag.
  if ((event->pos() - pressedAt_).manhattanLength() > kClickSlack) return;  // a drag
  if (const std::optional<double> key = KeyAt(event->pos())) Place(SnapKey(*key));
}

void ChartCursors::Place(double key) {
  // Saved so that a double-click can undo this placement.
  previousA_ = a_;
  previousB_ = b_;
  // A comes first, then B, then whichever is nearer, with ties going to A. With A at 10 and B at
  // 30, a click at 20 moves A.
  if (!a_) {
    a_ = key;
  } else if (!b_) {
    b_ = key;
  } else if (std::fabs(key - *a_) <= std::fabs(key - *b_)) {
    a_ = key;
  } else {
    b_ = key;
  }
  Update();
  emit measurementChanged();
}

void ChartCursors::SetMeasurement(std::optional<double> a, std::optional<double> b) {
  a_ = a;
  b_ = b;
  Update();
  emit measurementChanged();
}

void ChartCursors::Follow(std::optional<double> key) {
  // An unchanged key skips the overlay replot on every mouse move within one key.
  if (key == follow_) return;
  follow_ = key;
  Update();
}

QString ChartCursors::ReadoutText(int plot) const {
  // Empty with no follow key or a plot index outside the stack.
  if (!follow_ || plot < 0 || plot >= stack_.PlotCount()) return {};
  QStringList lines{KeyText(*follow_, stack_.Scale())};
  for (const PlotStack::Series& series : stack_.Plots()[plot].series) {
    const SeriesSamples& samples = series.source->Samples();
    const std::optional<size_t> at = SampleAt(samples, *follow_);
    // A series with no sample at the key shows "-".
    lines << series.Name() + ": " + (at ? document::ValueText(samples.values[*at]) : "-");
  }
  return lines.join('\n');
}

bool ChartCursors::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Leave) Follow(std::nullopt);
  // The event is passed on, so the plot still sees Leave.
  return QObject::eventFilter(watched, event);
}

void ChartCursors::Release() {
  QCustomPlot* plot = stack_.Widget();
  for (const PlotItems& items : items_) {
    for (QCPAbstractItem* item :
         std::initializer_list<QCPAbstractItem*>{items.follow, items.a, items.b, items.readout}) {
      plot->removeItem(item);
    }
    for (QCPItemTracer* tracer : items.tracers) plot->removeItem(tracer);
  }
  if (labelA_ != nullptr) plot->removeItem(labelA_);
  if (labelB_ != nullptr) plot->removeItem(labelB_);
  items_.clear();
  // Reset so that a second Release does not remove these labels again.
  labelA_ = labelB_ = nullptr;
}

void ChartCursors::Build() {
  Release();
  QCustomPlot* plot = stack_.Widget();
  for (const PlotStack::Plot& p : stack_.Plots()) {
    PlotItems items{VerticalLine(plot, p.rect, QPen(kFollowColour, 1)),
                    VerticalLine(plot, p.rect, QPen(kMeasureColour, 1, Qt::DashLine)),
                    VerticalLine(plot, p.rect, QPen(kMeasureColour, 1, Qt::DashLine)),
                    CursorItem<QCPItemText>(plot, p.rect),
                    {}};
    // Absolute pixels: PlaceReadout sets its place beside the follow line.
    items.readout->position->setType(QCPItemPosition::ptAbsolute);
    items.readout->setBrush(QColor(255, 255, 255, 230));
    items.readout->setPen(QPen(QColor(160, 160, 160)));
    items.readout->setPadding(QMargins(5, 3, 5, 3));
    items.readout->setTextAlignment(Qt::AlignLeft);
    for (const PlotStack::Series& series : p.series) {
      auto* tracer = CursorItem<QCPItemTracer>(plot, p.rect);
      tracer->setStyle(QCPItemTracer::tsCircle);
      tracer->setSize(7);
      tracer->setPen(QPen(series.Colour(), 1.5));
      tracer->setBrush(Qt::white);
      // Each tracer takes its own series' axes, so its dot sits on that series' value scale.
      tracer->position->setAxes(series.graphs->Line()->keyAxis(),
                                series.graphs->Line()->valueAxis());
      items.tracers.push_back(tracer);
    }
    items_.push_back(items);
  }
  if (!stack_.Plots().empty()) {
    // Both labels go on the first plot only, at its top edge.
    labelA_ = CursorLabel(plot, stack_.Plots().front().rect, "A");
    labelB_ = CursorLabel(plot, stack_.Plots().front().rect, "B");
  }
  Update();
}

void ChartCursors::Update() {
  for (size_t i = 0; i < items_.size(); ++i) {
    const PlotItems& items = items_[i];
    ShowLine(items.follow, follow_);
    ShowLine(items.a, a_);
    ShowLine(items.b, b_);
    const std::vector<PlotStack::Series>& series = stack_.Plots()[i].series;
    // Bounded by both counts, so a series without a tracer is skipped.
    for (size_t k = 0; k < series.size() && k < items.tracers.size(); ++k) {
      const SeriesSamples& samples = series[k].source->Samples();
      const std::optional<size_t> at = follow_ ? SampleAt(samples, *follow_) : std::nullopt;
      items.tracers[k]->setVisible(at.has_value());
      if (at) items.tracers[k]->position->setCoords(samples.keys[*at], samples.values[*at]);
    }
    PlaceReadout(static_cast<int>(i));
  }
  ShowLabel(labelA_, a_);
  ShowLabel(labelB_, b_);
  // Only the overlay layer is replotted; the data layers stay as buffered.
  stack_.Widget()->layer(kLayer)->replot();
}

void ChartCursors::PlaceReadout(int plot) {
  QCPItemText* readout = items_[plot].readout;
  // Hidden when nothing is followed or the plot has no series.
  readout->setVisible(follow_.has_value() && !stack_.Plots()[plot].series.empty());
  if (!readout->visible()) return;
  readout->setText(ReadoutText(plot));
  // Beside the line near the bottom of the plot, on whichever side it fits.
  const QCPAxisRect* rect = stack_.Plots()[plot].rect;
  const double x = rect->axis(QCPAxis::atBottom)->coordToPixel(*follow_);
  const QMargins padding = readout->padding();
  const int width =
      QFontMetrics(readout->font()).boundingRect(QRect(), 0, readout->text()).width() +
      padding.left() + padding.right();
  // With the line at x 600, text 120 px wide and the rect's right edge at 700, 600 + 8 + 120 = 728
  // goes past the edge. The readout is then right-aligned at 592.
  const bool right = x + 8 + width <= rect->right();
  readout->setPositionAlignment((right ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignBottom);
  // The readout's bottom sits 6 pixels above the plot's bottom edge.
  readout->position->setCoords(right ? x + 8 : x - 8, rect->bottom() - 6);
}

}  // namespace viewer
