// The chart window over the archive: where its series come from and how the view asks for them.
#include <QAction>
#include <QTimer>

#include "ArchiveSeries.h"
#include "BucketBands.h"
#include "PlotStack.h"
#include "viewer/chartwindow/ChartWindow.h"

namespace viewer {
namespace {

constexpr int kViewSettles = 150;  // ms after the last zoom or drag step before reading again

}  // namespace

void ChartWindow::ShowArchive(std::shared_ptr<archive::Archive> archive) {
  if (overlay_) ApplyLayout(CurrentLayout());  // the compared passes' fields, over the archive
  archiveRead_.reset();
  if (!archive) {
    archive_.reset();
    timeAxisAction_->setEnabled(true);
    Refresh();
    return;
  }
  archive_ = std::make_unique<ArchiveSeries>(std::move(archive));
  if (bands_ == nullptr) {
    bands_ = new BucketBands(*stack_, [this](const SeriesSource& source) {
      return archive_ ? archive_->BandOf(source) : nullptr;
    });
    archiveView_ = new QTimer(this);
    archiveView_->setSingleShot(true);
    archiveView_->setInterval(kViewSettles);
    connect(archiveView_, &QTimer::timeout, this, [this] { FollowArchiveView(); });
    connect(stack_, &PlotStack::keyRangeChanged, this, [this] {
      if (archive_) archiveView_->start();
    });
  }
  // Records of the archive have no numbers: only their times place them.
  timeAxisAction_->setEnabled(false);
  if (timeAxisAction_->isChecked()) {
    Refresh();
  } else {
    SetTimeAxis(true);  // reads every series anew
  }
}

SeriesSamples ChartWindow::ArchiveSamplesOf(const SeriesSource& source) {
  // About a bucket for every two pixels across.
  const int buckets = std::max(200, plot_->width() / 2);
  std::optional<KeySpan> span;
  if (archiveRead_) span = KeySpan{archiveRead_->first, archiveRead_->second};
  SeriesSamples samples = archive_->Read(source, span, buckets);
  if (!archive_->Failure().isEmpty()) Report(archive_->Failure());
  return samples;
}

void ChartWindow::FollowArchiveView() {
  if (!archive_ || overlay_) return;  // compared passes are read whole
  if (!stack_->KeysZoomed()) {
    if (!archiveRead_) return;  // the whole archive is what is drawn
    archiveRead_.reset();
    Refresh();
    return;
  }
  const QCPRange view = stack_->KeyRange();
  if (archiveRead_) {
    const double read = archiveRead_->second - archiveRead_->first;
    const bool inside = view.lower >= archiveRead_->first && view.upper <= archiveRead_->second;
    // Still inside what was read and not much narrower: the buckets drawn still fit.
    if (inside && view.size() * 3 >= read) return;
  }
  // Half a view more on each side, so that a drag shows data before the next read.
  archiveRead_ = std::pair(view.lower - view.size() / 2, view.upper + view.size() / 2);
  stack_->ReplaceSamples([this](const SeriesSource& source) { return SamplesOf(source); });
}

}  // namespace viewer
