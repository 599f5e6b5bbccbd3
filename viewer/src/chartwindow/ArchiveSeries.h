#pragma once

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "viewer/chartwindow/SeriesSamples.h"
#include "viewer/chartwindow/SeriesSource.h"

namespace archive {
class Archive;
}

namespace viewer {

// A span of UTC seconds the chart window asks the archive for.
struct KeySpan {
  double from = 0;
  double to = 0;
};

// The minimum and maximum of each bucket a series was drawn from, at the series' keys; empty
// where the records themselves are drawn.
struct BucketBand {
  std::vector<double> keys;
  std::vector<double> lows;
  std::vector<double> highs;
  std::vector<size_t> breaks;
};

// A field over the archive instead of the open log set: over a long span the mean of each
// bucket of the reduced data, at the bucket's middle, with a break wherever a bucket holds no
// record; over a short span (inside a pass) the records themselves.
class ArchiveSeries {
 public:
  explicit ArchiveSeries(std::shared_ptr<archive::Archive> archive);

  // The field over the span (nothing: the whole archive) in at most `buckets` buckets. When the
  // archive cannot be read, the field's last samples stay and Failure() says why.
  // A computed channel reads empty: the reduced data keeps the catalogue's fields only.
  SeriesSamples Read(const SeriesSource& source, std::optional<KeySpan> span, int buckets);
  const BucketBand* BandOf(const SeriesSource& source) const;
  // The last read's fault; empty when it succeeded.
  const QString& Failure() const { return failure_; }

  // Views no longer than this draw the records themselves.
  static constexpr double kRecordsSpan = 2 * 3600;

 private:
  SeriesSamples ReadFromArchive(const SeriesSource& source, KeySpan span, int buckets);

  std::shared_ptr<archive::Archive> archive_;
  std::map<QString, SeriesSamples> last_;  // by the source's name
  std::map<QString, BucketBand> bands_;
  QString failure_;
};

}  // namespace viewer
