/*
 * Builds and keeps the chart window's column of plots inside one QCustomPlot. Each layout row
 * holds an axis rect in column 0 and a grid with that plot's legend in column 1, and each series
 * draws on its rect's bottom key axis and on a left or right value axis. The key axes are kept
 * equal: a move of any one is copied to the others by KeyAxisMoved, which then refits the values.
 * The fitting_ counter marks axis moves the stack makes itself, so that only other moves set
 * keysZoomed_ and the per-plot zoom flags. Those flags then stop Fit, FitKeys and FitValues from
 * overriding the user's zoom.
 */
#include "PlotStack.h"

#include <algorithm>

#include "SeriesColours.h"
#include "viewer/chartwindow/ChartKeys.h"

namespace viewer {
namespace {

constexpr double kValueMargin = 0.05;  // of the values' spread, above and below
const QColor kDropTarget(0, 114, 178, 28);
constexpr double kNarrowest = 0.001;  // a stretch factor that leaves a section its least size
constexpr int kLegendRows = 4;
constexpr int kLegendGap = 6;  // pixels between the right axis and the legend

// The bottom axis is the key axis of every plot, and the front plot's bottom axis stands for the
// stack's key range.
QCPAxis* KeyAxis(const PlotStack::Plot& plot) { return plot.rect->axis(QCPAxis::atBottom); }

// Lists the distinct non-empty units on one side in the order they first appear, for example "V",
// "mV", "V" gives "V, mV".
QString UnitsOf(const std::vector<PlotStack::Series>& series, bool right) {
  QStringList units;
  for (const PlotStack::Series& s : series) {
    const QString& unit = s.source->What().unit;
    if (s.OnRightAxis() == right && !unit.isEmpty() && !units.contains(unit)) units << unit;
  }
  return units.join(", ");
}

}  // namespace

// The side is read back from the value axis that ValueAxisFor gave the line when the series was
// made.
bool PlotStack::Series::OnRightAxis() const {
  return graphs->Line()->valueAxis()->axisType() == QCPAxis::atRight;
}

PlotStack::PlotStack(QCustomPlot* plot)
    : QObject(plot), plot_(plot), margins_(new QCPMarginGroup(plot)) {
  // The layout is emptied so that it holds only the rows AddPlot makes. Plottables are then put by
  // hand into their own plot's legend.
  plot_->plotLayout()->clear();
  plot_->setAutoAddPlottableToLegend(false);
  // Data in 1 px pens without antialiasing keeps six plots of 50,000 points fast. Qt draws such
  // a polyline faster than QCustomPlot's fast-polyline path, which draws it a segment at a time
  // (measured: 10 ms against 14 ms a zoom step).
  plot_->setNotAntialiasedElements(QCP::aePlottables);
  plot_->setPlottingHint(QCP::phFastPolylines, false);
  plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  connect(plot_, &QCustomPlot::mouseWheel, this, [this](QWheelEvent* event) {
    // The wheel zooms the keys; with Ctrl the values of the plot under the mouse.
    const Qt::Orientation zoom =
        event->modifiers() & Qt::ControlModifier ? Qt::Vertical : Qt::Horizontal;
    // Every rect gets the orientation, since the wheel may be over any of them.
    for (const Plot& p : plots_) p.rect->setRangeZoom(zoom);
  });
}

int PlotStack::PlotAt(QPointF position) const {
  // A plot's row: its axes and its legend beside them.
  for (size_t i = 0; i < plots_.size(); ++i) {
    const QRect row = plots_[i].rect->outerRect();
    // Only the y coordinate is tested against the rect; any x inside the widget counts, so the
    // legend's side of the row belongs to the plot. The first matching plot wins.
    if (position.y() >= row.top() && position.y() <= row.bottom() && position.x() >= 0 &&
        position.x() < plot_->width()) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void PlotStack::SetupRect(QCPAxisRect* rect) {
  rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins_);
  QCPAxis* keys = rect->axis(QCPAxis::atBottom);
  ShowKeyScaleOn(keys, ShownScale(), false);
  rect->setRangeDrag(Qt::Horizontal);
  rect->setRangeZoom(Qt::Horizontal);
  // Dragging moves only the keys. The wheel zooms the keys, or both value axes when the wheel
  // handler has set the vertical orientation.
  rect->setRangeDragAxes({keys}, {});
  rect->setRangeZoomAxes({keys}, {rect->axis(QCPAxis::atLeft), rect->axis(QCPAxis::atRight)});
  connect(keys, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          [this, keys](const QCPRange& range) { KeyAxisMoved(keys, range); });
  for (QCPAxis* values : {rect->axis(QCPAxis::atLeft), rect->axis(QCPAxis::atRight)}) {
    connect(values, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this, values] { ValueAxisMoved(values); });
  }
}

int PlotStack::AddPlot() {
  emit aboutToChange();
  auto* rect = new QCPAxisRect(plot_);
  // PlotCount is still the old count here, so with two plots the new rect goes into row 2.
  plot_->plotLayout()->addElement(PlotCount(), 0, rect);
  // The legend stands beside its plot, at the top, where it hides no data and no cursor label;
  // the legends share a column, so every plot keeps the same width.
  auto* side = new QCPLayoutGrid;
  plot_->plotLayout()->addElement(PlotCount(), 1, side);
  // Set again on every call; the plot column takes the width and the legend column keeps its least
  // width.
  plot_->plotLayout()->setColumnStretchFactors({1, kNarrowest});
  auto* legend = new QCPLegend;
  side->addElement(0, 0, legend);
  // This empty element takes the height below the legend, which keeps the legend at the top of its
  // row.
  side->addElement(1, 0, new QCPLayoutElement(plot_));  // the height the legend leaves
  side->setRowStretchFactors({kNarrowest, 1});
  side->setMargins(QMargins(kLegendGap, 0, 0, 0));
  legend->setLayer("legend");
  legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
  legend->setWrap(kLegendRows);  // more entries start another column
  legend->setBrush(Qt::white);
  legend->setBorderPen(QPen(QColor(190, 190, 190)));
  legend->setVisible(false);
  auto* note = new QCPItemText(plot_);
  note->setClipAxisRect(rect);
  note->position->setType(QCPItemPosition::ptAxisRectRatio);
  note->position->setAxisRect(rect);
  note->position->setCoords(0.5, 0.5);
  note->setPositionAlignment(Qt::AlignCenter);
  note->setColor(QColor(110, 110, 110));
  note->setVisible(false);
  ++fitting_;
  // The new plot starts on the keys the others show. KeyRange reads the front plot before this one
  // is pushed, and SetupRect has not yet connected this axis.
  if (!plots_.empty()) rect->axis(QCPAxis::atBottom)->setRange(KeyRange());
  --fitting_;
  SetupRect(rect);
  plots_.push_back({rect, legend, note, {}});
  UpdateAxes();
  emit changed();
  return PlotCount() - 1;
}

void PlotStack::RemovePlot(int plot) {
  // An index out of range is ignored. aboutToChange is emitted before anything is torn down.
  if (plot < 0 || plot >= PlotCount()) return;
  emit aboutToChange();
  for (const Series& s : plots_[plot].series) s.graphs->Remove();
  plot_->removeItem(plots_[plot].note);
  // The legend's layout is the side grid made by AddPlot, so this removes the whole legend column
  // cell; simplify then drops the empty row.
  plot_->plotLayout()->remove(plots_[plot].legend->layout());
  plot_->plotLayout()->remove(plots_[plot].rect);
  plot_->plotLayout()->simplify();
  plots_.erase(plots_.begin() + plot);
  UpdateAxes();
  emit changed();
}

void PlotStack::RemoveAll() {
  while (!plots_.empty()) RemovePlot(PlotCount() - 1);
  keysZoomed_ = false;
}

QCPAxis* PlotStack::ValueAxisFor(const Plot& plot, const Quantity& quantity) const {
  // One unit a side: a field joins the side that shows its unit, else the left while it is
  // empty, else the right, whose label then lists every unit it carries.
  QStringList left, right;
  for (const Series& s : plot.series) (s.OnRightAxis() ? right : left) << s.source->What().unit;
  const QString& unit = quantity.unit;
  // Example: with "V" on the left, a "V" quantity goes left and an "mV" quantity goes right. On an
  // empty plot anything goes left. With "mV" on the right and "V" on the left, an "A" quantity
  // also goes right.
  const bool onRight = !left.contains(unit) && (right.contains(unit) || !left.isEmpty());
  return plot.rect->axis(onRight ? QCPAxis::atRight : QCPAxis::atLeft);
}

QList<QColor> PlotStack::ColoursInUse() const {
  // Duplicates are kept because FreeSeriesColour counts how often each colour is used.
  QList<QColor> colours;
  for (const Plot& p : plots_) {
    for (const Series& s : p.series) colours << s.Colour();
  }
  return colours;
}

void PlotStack::AddSeries(int plot, std::unique_ptr<SeriesSource> source, QColor colour) {
  if (plot < 0 || plot >= PlotCount()) return;
  emit aboutToChange();
  Plot& p = plots_[plot];
  auto graphs =
      std::make_unique<SeriesGraphs>(plot_, KeyAxis(p), ValueAxisFor(p, source->What()),
                                     colour.isValid() ? colour : FreeSeriesColour(ColoursInUse()));
  graphs->Line()->setName(source->Title());
  graphs->Line()->addToLegend(p.legend);
  // Drawn before the series is stored; Fit then stretches the keys over all data, or refits only
  // the values while the user has zoomed the keys.
  graphs->Draw(*source);
  p.series.push_back({std::move(source), std::move(graphs)});
  Watch(p.series.back(), p.rect);
  UpdateAxes();
  Fit();
  emit changed();
}

void PlotStack::Watch(Series& series, QCPAxisRect*) {
  const SeriesSource* source = series.source.get();
  // Connections go to the source object. Redraw finds the series again by that pointer, and
  // SetKeyScale calls this again for each new source.
  connect(source, &SeriesSource::samplesChanged, this,
          [this, source](std::optional<size_t> from) { Redraw(source, from); });
  connect(source, &SeriesSource::statisticsChanged, this, &PlotStack::statisticsChanged);
  connect(source, &SeriesSource::noteChanged, this, [this] {
    ShowNotes();
    // A queued replot lets several note changes in one pass repaint once.
    plot_->replot(QCustomPlot::rpQueuedReplot);
  });
}

void PlotStack::Redraw(const SeriesSource* source, std::optional<size_t> from) {
  for (Plot& p : plots_) {
    for (Series& s : p.series) {
      // Only the series drawing this source are drawn again, and with a from index only the
      // samples from there on.
      if (s.source.get() == source) s.graphs->Draw(*source, from);
    }
  }
  // The first sample may switch the shown scale from record numbers to the real scale.
  ShowKeyScale();
  ShowNotes();
  Fit();
  plot_->replot(QCustomPlot::rpQueuedReplot);
  emit samplesChanged();
}

void PlotStack::ShowNotes() {
  for (const Plot& p : plots_) {
    QStringList notes;
    for (const Series& s : p.series) {
      // Each distinct non-empty note is shown once, one per line, centred over the plot; the text
      // is hidden when there is none.
      if (!s.source->Note().isEmpty() && !notes.contains(s.source->Note())) {
        notes << s.source->Note();
      }
    }
    p.note->setText(notes.join('\n'));
    p.note->setVisible(!notes.isEmpty());
  }
}

void PlotStack::Fit() {
  if (keysZoomed_) {
    // When the keys are not zoomed, FitKeys fits the keys and then the values.
    FitValues();
  } else {
    FitKeys();
  }
}

void PlotStack::RemoveSeries(int plot, int series) {
  if (plot < 0 || plot >= PlotCount() || series < 0 ||
      series >= static_cast<int>(plots_[plot].series.size())) {
    return;
  }
  emit aboutToChange();
  Plot& p = plots_[plot];
  // The legend entry is taken out before the graphs are removed. After this only the values refit,
  // so the key range stays as it was.
  p.series[series].graphs->Line()->removeFromLegend(p.legend);
  p.series[series].graphs->Remove();
  p.series.erase(p.series.begin() + series);
  UpdateAxes();
  FitValues();
  emit changed();
}

void PlotStack::SetKeyScale(
    KeyScale scale,
    const std::function<std::unique_ptr<SeriesSource>(const SeriesSource&)>& remake) {
  // The same scale returns before any source is remade.
  if (scale == scale_) return;
  emit aboutToChange();
  scale_ = scale;
  // A key range in the old scale's units means nothing on the new one, so the keys fit again.
  keysZoomed_ = false;
  for (Plot& p : plots_) {
    for (Series& s : p.series) {
      // Assigning the new source destroys the old one; Watch then connects the new one.
      s.source = remake(*s.source);
      s.graphs->Draw(*s.source);
      Watch(s, p.rect);
    }
  }
  UpdateAxes();
  FitKeys();
  plot_->replot();
  emit changed();
}

KeyScale PlotStack::ShownScale() const {
  // Without a single sample there is no time to show: "1970-01-01" would only mislead.
  const bool anySample = std::any_of(plots_.begin(), plots_.end(), [](const Plot& p) {
    return std::any_of(p.series.begin(), p.series.end(),
                       [](const Series& s) { return s.source->Samples().Size() > 0; });
  });
  return anySample ? scale_ : KeyScale::Records;
}

QCPRange PlotStack::KeyRange() const {
  // Every key axis holds this range because KeyAxisMoved copies it; with no plot the default
  // QCPRange is returned.
  return plots_.empty() ? QCPRange() : KeyAxis(plots_.front())->range();
}

KeySpan PlotStack::KeysInView() const {
  const QCPRange range = KeyRange();
  return {range.lower, range.upper};
}

void PlotStack::SetKeyRange(QCPRange range) {
  if (plots_.empty()) return;
  // This move reaches KeyAxisMoved, which copies the range to the other plots and refits their
  // values.
  KeyAxis(plots_.front())->setRange(range);
  keysZoomed_ = true;
}

void PlotStack::SetValueRange(int plot, bool right, QCPRange range) {
  if (plot < 0 || plot >= PlotCount()) return;
  plots_[plot].rect->axis(right ? QCPAxis::atRight : QCPAxis::atLeft)->setRange(range);
  (right ? plots_[plot].values2Zoomed : plots_[plot].valuesZoomed) = true;
}

void PlotStack::ShowAll() {
  // The flags are cleared before FitKeys so that FitValues fits every axis.
  for (Plot& p : plots_) p.valuesZoomed = p.values2Zoomed = false;
  keysZoomed_ = false;
  FitKeys();
  plot_->replot();
}

void PlotStack::HighlightPlot(int plot) {
  // A drag that stays over one plot causes no replot on each move.
  if (plot == highlighted_) return;
  highlighted_ = plot;
  for (int i = 0; i < PlotCount(); ++i) {
    plots_[i].rect->setBackground(i == plot ? QBrush(kDropTarget) : QBrush(Qt::NoBrush));
  }
  plot_->replot();
}

void PlotStack::KeyAxisMoved(QCPAxis* axis, const QCPRange& range) {
  // setRange on the other axes emits rangeChanged again; the flag stops that re-entry from copying
  // back.
  if (syncing_) return;
  syncing_ = true;
  for (const Plot& p : plots_) {
    if (KeyAxis(p) != axis) KeyAxis(p)->setRange(range);
  }
  syncing_ = false;
  // Only moves the stack did not make itself count as the user's zoom. keyRangeChanged is emitted
  // for both kinds.
  if (fitting_ == 0) keysZoomed_ = true;
  FitValues();
  emit keyRangeChanged();
}

void PlotStack::ValueAxisMoved(QCPAxis* axis) {
  // The stack's own fits are ignored; any other move of a value axis marks that side as zoomed.
  if (fitting_ > 0) return;
  for (Plot& p : plots_) {
    if (p.rect->axis(QCPAxis::atLeft) == axis) p.valuesZoomed = true;
    if (p.rect->axis(QCPAxis::atRight) == axis) p.values2Zoomed = true;
  }
}

void PlotStack::FitKeys() {
  std::optional<QCPRange> keys;
  for (const Plot& p : plots_) {
    for (const Series& s : p.series) {
      const std::optional<KeySpan> extent = s.source->Extent();
      if (!extent) continue;
      // The union of the extents: for example, [0, 10] and [5, 20] give [0, 20]. Series without an
      // extent are skipped, and with none at all the range is 0 to 1.
      keys = keys ? QCPRange(std::min(keys->lower, extent->from), std::max(keys->upper, extent->to))
                  : QCPRange(extent->from, extent->to);
    }
  }
  QCPRange range = keys.value_or(QCPRange(0, 1));
  // A single key such as 7 gives 6.5 to 7.5, so the axis never has zero width.
  if (range.size() == 0) range = QCPRange(range.lower - 0.5, range.upper + 0.5);
  ++fitting_;
  if (!plots_.empty()) {
    KeyAxis(plots_.front())->setRange(range);
    FitValues();  // also when the keys have not moved
  }
  --fitting_;
}

void PlotStack::FitValues() {
  ++fitting_;
  const KeySpan inView = KeysInView();
  for (const Plot& p : plots_) {
    for (const bool right : {false, true}) {
      // Each side of each plot fits on its own, from the series on that side only, over the keys
      // now in view.
      if (right ? p.values2Zoomed : p.valuesZoomed) continue;
      std::optional<QCPRange> values;
      for (const Series& s : p.series) {
        if (s.OnRightAxis() != right) continue;
        const auto range = s.source->ValueRange(inView);
        if (!range) continue;
        values = values ? QCPRange(std::min(values->lower, range->first),
                                   std::max(values->upper, range->second))
                        : QCPRange(range->first, range->second);
      }
      if (!values) continue;
      // For values 10 to 30 the margin is 1, giving 9 to 31. A flat 200 gives max(1, 10) = 10, so
      // 190 to 210. A flat 0 gives -1 to 1.
      const double margin = values->size() > 0
                                ? values->size() * kValueMargin
                                : std::max(1.0, std::abs(values->lower) * kValueMargin);
      p.rect->axis(right ? QCPAxis::atRight : QCPAxis::atLeft)
          ->setRange(values->lower - margin, values->upper + margin);
    }
  }
  --fitting_;
}

void PlotStack::ShowKeyScale() {
  const KeyScale shown = ShownScale();
  for (int i = 0; i < PlotCount(); ++i) {
    // Only the bottom plot's key axis is labelled with the scale.
    ShowKeyScaleOn(KeyAxis(plots_[i]), shown, i == PlotCount() - 1);
  }
}

void PlotStack::UpdateAxes() {
  ShowKeyScale();
  for (int i = 0; i < PlotCount(); ++i) {
    const Plot& p = plots_[i];
    const bool bottom = i == PlotCount() - 1;
    // Tick labels appear on the bottom key axis only. The right axis shows only when some series
    // uses it, and an empty plot hides its legend.
    KeyAxis(p)->setTickLabels(bottom);
    p.rect->axis(QCPAxis::atLeft)->setLabel(UnitsOf(p.series, false));
    QCPAxis* right = p.rect->axis(QCPAxis::atRight);
    right->setVisible(std::any_of(p.series.begin(), p.series.end(),
                                  [](const Series& s) { return s.OnRightAxis(); }));
    right->setTickLabels(true);
    right->setLabel(UnitsOf(p.series, true));
    p.legend->setVisible(!p.series.empty());
  }
  plot_->replot();
}

}  // namespace viewer
