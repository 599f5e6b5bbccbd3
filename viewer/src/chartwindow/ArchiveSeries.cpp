/*
 * Reads one field's samples from the archive for a chart. A short span gives the raw records, with
 * breaks at pass gaps and the median spacing as step. A long span gives bucket means plus a
 * minimum-to-maximum band. Samples and bands are remembered per source name. A failed read sets
 * failure_ and returns the last samples instead of emptying the chart.
 */
#include "ArchiveSeries.h"

#include <algorithm>

#include "archive/Archive.h"

namespace viewer {

ArchiveSeries::ArchiveSeries(std::shared_ptr<archive::Archive> archive)
    : archive_(std::move(archive)) {}

SeriesSamples ArchiveSeries::Read(const SeriesSource& source, std::optional<KeySpan> span,
                                  int buckets) {
  // Cleared first, so Failure() speaks only of this read.
  failure_.clear();
  if (source.IsChannel()) return {};
  try {
    if (!span) {
      const auto whole = archive_->Span(source.log);
      if (!whole) {
        // When the archive holds nothing for the log, both the band and the remembered samples
        // become empty.
        bands_.erase(source.name);
        return last_[source.name] = {};
      }
      // A bucket reaches past the last record; the span ends after it.
      span = KeySpan{whole->first, whole->second + 1};
    }
    // buckets is raised to at least 1, so 0 or a negative count still asks for one bucket.
    return last_[source.name] = ReadFromArchive(source, *span, std::max(1, buckets));
  } catch (const std::exception& error) {
    failure_ = QString("The archive could not be read: %1. The chart keeps what it had read.")
                   .arg(QString::fromStdString(error.what()));
    return last_[source.name];
  }
}

const BucketBand* ArchiveSeries::BandOf(const SeriesSource& source) const {
  const auto band = bands_.find(source.name);
  return band == bands_.end() || band->second.keys.empty() ? nullptr : &band->second;
}

SeriesSamples ArchiveSeries::ReadFromArchive(const SeriesSource& source, KeySpan span,
                                             int buckets) {
  const std::string name = source.name.toStdString();
  SeriesSamples samples;
  BucketBand band;
  // A 7200-second span equals kRecordsSpan and draws records; a 7201-second span draws buckets.
  if (span.to - span.from <= kRecordsSpan) {
    // Rows stay 0: these records are in no table of the open set.
    for (const archive::Sample& sample : archive_->Records(name, span.from, span.to)) {
      samples.rows.push_back(0);
      samples.keys.push_back(sample.time);
      samples.values.push_back(sample.value);
    }
    // Records further apart than a pass gap are in different passes.
    for (size_t i = 1; i < samples.Size(); ++i) {
      if (samples.keys[i] - samples.keys[i - 1] > archive::kDefaultPassGap) {
        samples.breaks.push_back(i);
      }
    }
    if (samples.Size() > 1) {
      std::vector<double> steps;
      for (size_t i = 1; i < samples.Size(); ++i)
        steps.push_back(samples.keys[i] - samples.keys[i - 1]);
      // nth_element puts the median spacing at the middle index without a full sort. Steps 10, 10
      // and 300 give 10, and a median of 0 leaves step unset.
      std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() / 2),
                       steps.end());
      if (steps[steps.size() / 2] > 0) samples.step = steps[steps.size() / 2];
    }
  } else {
    const std::vector<archive::Bucket> found = archive_->Buckets(name, span.from, span.to, buckets);
    for (size_t i = 0; i < found.size(); ++i) {
      const archive::Bucket& bucket = found[i];
      // A bucket without records is absent: the line breaks across it.
      if (i > 0 && bucket.start > found[i - 1].start + found[i - 1].seconds) {
        samples.breaks.push_back(i);
      }
      const double middle = bucket.start + bucket.seconds / 2;
      samples.rows.push_back(0);
      samples.keys.push_back(middle);
      samples.values.push_back(bucket.mean);
      band.keys.push_back(middle);
      band.lows.push_back(bucket.minimum);
      band.highs.push_back(bucket.maximum);
    }
    if (!found.empty()) samples.step = found.front().seconds;
    band.breaks = samples.breaks;
  }
  samples.keysAscend = true;
  // Stored even when empty, so a records read replaces an older band and BandOf then returns null.
  bands_[source.name] = std::move(band);
  return samples;
}

}  // namespace viewer
