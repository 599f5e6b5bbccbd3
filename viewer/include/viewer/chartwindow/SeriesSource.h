#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "viewer/chartwindow/Quantity.h"
#include "viewer/chartwindow/SeriesSamples.h"
#include "viewer/chartwindow/SeriesStatistics.h"

namespace viewer {

// A stretch of keys on the chart window's shared axis, lower end first.
struct KeySpan {
  double from = 0;
  double to = 0;
  bool operator==(const KeySpan&) const = default;
};

// The lowest and highest record of each bucket where a series' samples stand for buckets of
// records (their means); empty where the samples are the records themselves.
struct BucketBand {
  std::vector<double> lows;  // by sample
  std::vector<double> highs;
  bool Empty() const { return lows.empty(); }
};

// Where a series of the chart window gets what it draws and what its statistics say: the open
// log set, the archive, one pass of the archive. A source keeps the samples it draws now and
// tells when they change; one that draws less than every record (buckets, a stretch of records)
// reads what a view needs when asked, and may answer later. Statistics are those of the
// records themselves, never of what is drawn.
class SeriesSource : public QObject {
  Q_OBJECT

 public:
  explicit SeriesSource(Quantity quantity) : quantity_(std::move(quantity)) {}

  const Quantity& What() const { return quantity_; }
  // The name in legends and in the table: the quantity's, or with more (a pass's start).
  virtual QString Name() const { return quantity_.name; }
  QString Title() const;

  // What is drawn now: keys on the window's scale, values (NaN: no value), where lines break.
  const SeriesSamples& Samples() const { return samples_; }
  const BucketBand& Band() const { return band_; }
  // The keys the samples stand for: from the first to the last sample's, or where samples stand
  // for buckets from the first one's start to the last one's end. None without samples.
  std::optional<KeySpan> Extent() const;
  // The lowest and highest value drawn (the band included) whose key lies in the span; none
  // without any.
  std::optional<std::pair<double, double>> ValueRange(KeySpan span) const;
  // Why nothing is drawn (a read failed, a channel the archive does not keep); empty when the
  // samples are what there is to draw.
  const QString& Note() const { return note_; }

  // The view moved (keys in view, pixels across): a source that draws less than every record
  // reads what the view needs. The log set's draws them all.
  virtual void Show(KeySpan view, int pixels);
  // The figures of the records whose keys lie in the span; none until they are known
  // (statisticsChanged follows).
  virtual std::optional<SeriesStatistics> Statistics(KeySpan span) = 0;
  // The UTC time of sample i's record in seconds; none where it has no readable time.
  virtual std::optional<double> SecondsOf(size_t sample) const = 0;
  // Whether a read it asked for has not come back yet.
  bool Busy() const { return pending_ > 0; }

 signals:
  // New samples: those from firstChanged on (the ones before stay), or every one.
  void samplesChanged(std::optional<size_t> firstChanged);
  // Statistics asked for earlier are known now, or the records changed under them.
  void statisticsChanged();
  void noteChanged();

 protected:
  // Takes new samples (with their band and the keys they stand for, when those reach past them),
  // and tells the views.
  void SetSamples(SeriesSamples samples, BucketBand band = {},
                  std::optional<KeySpan> extent = std::nullopt);
  void SetNote(QString note);

  SeriesSamples samples_;
  BucketBand band_;
  std::optional<KeySpan> extent_;
  int pending_ = 0;  // reads asked for and not yet answered
  // Minimum and maximum of every sample's value (band included), for views of all of them.
  std::optional<std::pair<double, double>> allValues_;
  void KeepValueRange(size_t from);

 private:
  Quantity quantity_;
  QString note_;
};

}  // namespace viewer
