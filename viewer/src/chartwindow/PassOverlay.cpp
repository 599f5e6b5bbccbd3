/*
 * Lays passes of the archive over one another. SourcesOf names one series per pass after the field
 * and the pass's start, and records which field and pass each name stands for. Read looks a name
 * up there, reads the field's records between the pass's start and end, and keys them by seconds
 * since the start. SourcesOf must therefore give a name before that name can be read, and FieldOf
 * maps a series back to its field.
 */
#include "PassOverlay.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "archive/Archive.h"

namespace viewer {

PassOverlay::PassOverlay(std::shared_ptr<archive::Archive> archive,
                         std::vector<archive::Pass> passes)
    : archive_(std::move(archive)), passes_(std::move(passes)) {}

std::vector<SeriesSource> PassOverlay::SourcesOf(const SeriesSource& field) {
  std::vector<SeriesSource> sources;
  for (size_t i = 0; i < passes_.size(); ++i) {
    const QDateTime start =
        QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(passes_[i].start)), Qt::UTC);
    SeriesSource source = field;
    source.name = field.name + ' ' + start.toString("yyyy-MM-dd HH:mm");
    // Two passes that begin in the same minute still need names of their own.
    if (members_.count(source.name) && members_.at(source.name).pass != i) {
      source.name = field.name + ' ' + start.toString("yyyy-MM-dd HH:mm:ss");
    }
    members_[source.name] = {field, i};
    sources.push_back(source);
  }
  return sources;
}

SeriesSamples PassOverlay::Read(const SeriesSource& source) {
  failure_.clear();
  const auto member = members_.find(source.name);
  if (member == members_.end() || source.IsChannel()) return {};
  const archive::Pass& pass = passes_[member->second.pass];
  SeriesSamples samples;
  try {
    for (const archive::Sample& sample :
         archive_->Records(member->second.field.name.toStdString(), pass.start, pass.end)) {
      samples.rows.push_back(0);  // the records are in no table of the open set
      samples.keys.push_back(sample.time - pass.start);
      samples.values.push_back(sample.value);
    }
  } catch (const std::exception& error) {
    failure_ = QString("The pass could not be read from the archive: %1").arg(error.what());
    return {};
  }
  samples.keysAscend = true;
  // A readout finds the record within half the usual step of the cursor.
  if (samples.Size() > 1) {
    // The step is the median gap between keys: keys 0, 1, 2 and 4 give gaps 1, 1 and 2, and a step
    // of 1. A median of 0, from records sharing a time, leaves the step as it was.
    std::vector<double> steps;
    for (size_t i = 1; i < samples.Size(); ++i)
      steps.push_back(samples.keys[i] - samples.keys[i - 1]);
    const auto middle = steps.begin() + static_cast<long>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    if (*middle > 0) samples.step = *middle;
  }
  return samples;
}

SeriesSource PassOverlay::FieldOf(const SeriesSource& source) const {
  const auto member = members_.find(source.name);
  return member == members_.end() ? source : member->second.field;
}

}  // namespace viewer
