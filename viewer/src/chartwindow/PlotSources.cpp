/*
 * Keeps the series of a plot stack tied to an origin that makes them: the open log set, an
 * archive, or compared passes of an archive. SetOrigin removes every series, then rebuilds each
 * non-empty plot from the quantities and colours it showed, asking the new origin for sources on
 * the current key scale. One archive reader, for the latest target, is shared by the archive and
 * pass origins. A single-shot timer, restarted on each key range change, tells every source the
 * view and plot width once zooming or dragging pauses.
 */
#include "PlotSources.h"

#include <QTimer>
#include <algorithm>

#include "PlotStack.h"
#include "SeriesOrigins.h"
#include "document/ArchiveReader.h"

namespace viewer {
namespace {

constexpr int kViewSettles = 150;  // ms after the last zoom or drag step before reading again

bool Offers(const SeriesOrigin& origin, KeyScale scale) {
  const std::vector<KeyScale> scales = origin.Scales();
  return std::find(scales.begin(), scales.end(), scale) != scales.end();
}

}  // namespace

std::vector<std::pair<Quantity, QColor>> QuantitiesOfPlot(const PlotStack& stack, int plot) {
  std::vector<std::pair<Quantity, QColor>> shown;
  for (const PlotStack::Series& series : stack.Plots()[static_cast<size_t>(plot)].series) {
    const Quantity& quantity = series.source->What();
    if (std::none_of(shown.begin(), shown.end(),
                     [&](const auto& kept) { return kept.first == quantity; })) {
      shown.emplace_back(quantity, series.Colour());
    }
  }
  return shown;
}

PlotSources::PlotSources(PlotStack& stack, const document::LogDocument& document, QObject* parent)
    : QObject(parent),
      stack_(stack),
      document_(document),
      viewSettles_(new QTimer(this)),
      origin_(std::make_unique<LogSetOrigin>(document)) {
  viewSettles_->setSingleShot(true);
  viewSettles_->setInterval(kViewSettles);
  connect(viewSettles_, &QTimer::timeout, this, [this] { ShowView(); });
  connect(&stack_, &PlotStack::keyRangeChanged, viewSettles_, qOverload<>(&QTimer::start));
}

PlotSources::~PlotSources() = default;

void PlotSources::Add(const Quantity& quantity, int plot, QColor colour) {
  // An index outside the stack, such as -1, adds a new plot below the others.
  if (plot < 0 || plot >= stack_.PlotCount()) plot = stack_.AddPlot();
  const int pixels = stack_.Plots()[static_cast<size_t>(plot)].rect->width();
  for (std::unique_ptr<SeriesSource>& source : origin_->SourcesOf(quantity, stack_.Scale())) {
    // When the stack is zoomed, the new series is shown for the view at once, rather than only
    // after the next key range change.
    if (stack_.KeysZoomed()) source->Show(stack_.KeysInView(), pixels);
    stack_.AddSeries(plot, std::move(source), colour);
    colour = QColor();  // a pass after the first takes a colour of its own
  }
}

void PlotSources::SetOrigin(std::unique_ptr<SeriesOrigin> origin) {
  std::vector<std::vector<std::pair<Quantity, QColor>>> plots;
  for (int plot = 0; plot < stack_.PlotCount(); ++plot) {
    plots.push_back(QuantitiesOfPlot(stack_, plot));
  }
  stack_.RemoveAll();  // the sources go before the origin they came from
  origin_ = std::move(origin);
  emit scalesChanged();
  ApplyKeyScale();
  for (const auto& quantities : plots) {
    // Plots that held no series are not recreated, so the rebuilt stack can have fewer plots.
    if (quantities.empty()) continue;
    const int plot = stack_.AddPlot();
    for (const auto& [quantity, colour] : quantities) Add(quantity, plot, colour);
  }
  stack_.ShowAll();
}

bool PlotSources::OffersTimeAxis() const {
  return Offers(*origin_, KeyScale::Records) && Offers(*origin_, KeyScale::Utc);
}

void PlotSources::SetTimeAxis(bool on) {
  timeAxis_ = on;
  ApplyKeyScale();
}

void PlotSources::ApplyKeyScale() {
  const KeyScale scale =
      timeAxis_ && Offers(*origin_, KeyScale::Utc) ? KeyScale::Utc : origin_->Scales().front();
  stack_.SetKeyScale(scale, [this, scale](const SeriesSource& old) {
    // Each existing series is remade from its quantity on the new scale, keeping only the first
    // source when the origin gives several.
    return std::move(origin_->SourcesOf(old.What(), scale).front());
  });
}

document::ArchiveReader& PlotSources::ReaderOf(const QString& target) {
  if (!reader_ || reader_->Target() != target) {
    // A new target drops the old reader, but only after the stack is back on the log set, so no
    // source still uses it.
    if (reader_) SetOrigin(std::make_unique<LogSetOrigin>(document_));  // its sources go first
    reader_ = std::make_unique<document::ArchiveReader>(target);
    connect(reader_.get(), &document::ArchiveReader::unreadable, this, &PlotSources::unreadable);
  }
  return *reader_;
}

void PlotSources::ShowArchive(const QString& target) {
  if (target.isEmpty()) {
    SetOrigin(std::make_unique<LogSetOrigin>(document_));
  } else {
    SetOrigin(std::make_unique<ArchiveOrigin>(ReaderOf(target), document_));
  }
}

bool PlotSources::ShowsArchive() const {
  // An origin without record keys whose keys still keep their meaning is taken as an archive;
  // compared passes fail the second test.
  return !Offers(*origin_, KeyScale::Records) && origin_->KeysKeepTheirMeaning();
}

void PlotSources::ComparePasses(const QString& target, std::vector<archive::Pass> passes) {
  SetOrigin(std::make_unique<PassesOrigin>(ReaderOf(target), document_, std::move(passes)));
}

bool PlotSources::ComparesPasses() const { return !origin_->KeysKeepTheirMeaning(); }

void PlotSources::EndComparison() {
  // Outside a comparison nothing changes. Otherwise the plots are emptied, not rebuilt, and the
  // archive origin returns when a reader exists.
  if (!ComparesPasses()) return;
  stack_.RemoveAll();
  origin_ =
      reader_ ? std::unique_ptr<SeriesOrigin>(std::make_unique<ArchiveOrigin>(*reader_, document_))
              : std::make_unique<LogSetOrigin>(document_);
  emit scalesChanged();
  ApplyKeyScale();
}

void PlotSources::ChannelsChanged() {
  // The log set's sources follow the document's channels themselves.
  if (!Offers(*origin_, KeyScale::Records)) SetOrigin(std::move(origin_));
}

void PlotSources::ShowView() {
  if (!stack_.KeysZoomed()) return;  // everything is in view: what each drew first
  for (const PlotStack::Plot& plot : stack_.Plots()) {
    for (const PlotStack::Series& series : plot.series) {
      series.source->Show(stack_.KeysInView(), plot.rect->width());
    }
  }
}

bool PlotSources::Busy() const {
  for (const PlotStack::Plot& plot : stack_.Plots()) {
    for (const PlotStack::Series& series : plot.series) {
      if (series.source->Busy()) return true;
    }
  }
  return false;
}

}  // namespace viewer
