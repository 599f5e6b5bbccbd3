// The chart window comparing passes of the archive: each field once per pass, on the seconds
// since the pass began.
#include <QAction>
#include <algorithm>

#include "ChartCursors.h"
#include "PassOverlay.h"
#include "PlotStack.h"
#include "viewer/LogDocument.h"
#include "viewer/chartwindow/ChartWindow.h"

namespace viewer {

void ChartWindow::ComparePasses(std::shared_ptr<archive::Archive> archive,
                                std::vector<archive::Pass> passes, const QString& field) {
  // The fields of each plot as the window shows them; the archive keeps no computed channel.
  std::vector<std::vector<SeriesSource>> plots;
  // Collects, plot by plot, the fields now drawn. When passes are already compared, a pass series
  // is traced back to its field through the overlay, so comparing again regroups by field rather
  // than by pass.
  for (const PlotStack::Plot& plot : stack_->Plots()) {
    std::vector<SeriesSource> fields;
    for (const PlotStack::Series& series : plot.series) {
      const SeriesSource shown = overlay_ ? overlay_->FieldOf(series.source) : series.source;
      // Channels are skipped, and a field repeated in one plot, as several pass series of it would
      // be, is kept once.
      if (!shown.IsChannel() && std::find(fields.begin(), fields.end(), shown) == fields.end()) {
        fields.push_back(shown);
      }
    }
    if (!fields.empty()) plots.push_back(std::move(fields));
  }
  // With no field drawn, the named field alone is compared in one plot. A name that is not a
  // field, or is a channel, ends here before anything is cleared.
  if (plots.empty()) {
    const std::optional<SeriesSource> source = FindSource(field, document_.Channels());
    if (!source || source->IsChannel()) {
      Report(QString("%1 is no field of the archive: there is nothing to compare").arg(field));
      return;
    }
    plots.push_back({*source});
  }
  cursors_->Clear();
  stack_->RemoveAll();
  overlay_ = std::make_unique<PassOverlay>(std::move(archive), std::move(passes));
  timeAxisAction_->setEnabled(false);
  // The stack is empty here, so the conversion given for existing series has nothing to convert.
  stack_->SetKeyScale(KeyScale::PassSeconds, [](const SeriesSource&) { return SeriesSamples(); });
  for (const std::vector<SeriesSource>& fields : plots) {
    const int plot = stack_->AddPlot();
    for (const SeriesSource& source : fields) AddPassSeries(source, plot);
  }
  stack_->ShowAll();
}

void ChartWindow::AddPassSeries(const SeriesSource& field, int plot) {
  // The field is looked up through FieldOf first, so a pass series given here still yields one
  // series per pass of its field.
  for (const SeriesSource& source : overlay_->SourcesOf(overlay_->FieldOf(field))) {
    stack_->AddSeries(plot, source, PassSamplesOf(source));
  }
}

SeriesSamples ChartWindow::PassSamplesOf(const SeriesSource& source) {
  SeriesSamples samples = overlay_->Read(source);
  if (!overlay_->Failure().isEmpty()) Report(overlay_->Failure());
  return samples;
}

void ChartWindow::EndPassOverlay() {
  overlay_.reset();
  cursors_->Clear();
  stack_->RemoveAll();
  // The time axis switch is usable again only when no archive is shown, since archive records have
  // no numbers.
  timeAxisAction_->setEnabled(!archive_);
  ApplyKeyScale(timeAxisAction_->isChecked());
}

}  // namespace viewer
