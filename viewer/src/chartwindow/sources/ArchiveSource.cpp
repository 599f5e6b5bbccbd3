#include "ArchiveSource.h"

#include <algorithm>
#include <limits>

#include "ArchiveChannel.h"
#include "archive/Archive.h"
#include "document/ArchiveReader.h"

namespace viewer {
namespace {

// What a read brings back: the samples and, where they stand for buckets, the band.
struct Drawn {
  SeriesSamples samples;
  BucketBand band;
  std::optional<KeySpan> extent;  // from the first bucket's start to the last one's end
  bool unreduced = false;         // a channel the archive keeps no reduced data of
};

// A field, or a channel the archive keeps for everyone: it has reduced data and exact sums.
// Another channel is computed here from the records it reads.
bool KeptByArchive(archive::Archive& archive, const Quantity& quantity) {
  return !quantity.IsChannel() || archive.Describe(quantity.name.toStdString()).has_value();
}

// The records themselves: a field's as the archive keeps them, a channel computed from them.
Drawn RecordsOf(archive::Archive& archive, const Quantity& quantity,
                const std::vector<channels::ChannelDefinition>& definitions, KeySpan span) {
  const std::string name = quantity.name.toStdString();
  if (!KeptByArchive(archive, quantity)) {
    return {ChannelAtArchiveRecords(archive, definitions, name, span), {}, std::nullopt};
  }
  Drawn drawn;
  SeriesSamples& samples = drawn.samples;
  for (const archive::Sample& sample : archive.Records(name, span.from, span.to)) {
    samples.rows.push_back(0);  // these records are in no table of the open set
    samples.keys.push_back(sample.time);
    samples.values.push_back(sample.value);
  }
  samples.keysAscend = true;
  BreakBetweenPasses(samples);
  return drawn;
}

Drawn BucketsOf(archive::Archive& archive, const std::string& name, KeySpan span, int buckets) {
  Drawn drawn;
  SeriesSamples& samples = drawn.samples;
  const std::vector<archive::Bucket> found = archive.Buckets(name, span.from, span.to, buckets);
  for (size_t i = 0; i < found.size(); ++i) {
    const archive::Bucket& bucket = found[i];
    // A bucket without records is absent: the line breaks across it.
    if (i > 0 && bucket.start > found[i - 1].start + found[i - 1].seconds) {
      samples.breaks.push_back(i);
    }
    samples.rows.push_back(0);
    samples.keys.push_back(bucket.start + bucket.seconds / 2);
    samples.values.push_back(bucket.mean);
    drawn.band.lows.push_back(bucket.minimum);
    drawn.band.highs.push_back(bucket.maximum);
  }
  if (!found.empty()) {
    samples.step = found.front().seconds;
    drawn.extent = KeySpan{found.front().start, found.back().start + found.back().seconds};
  }
  samples.keysAscend = true;
  return drawn;
}

// The figures of the records in the span: from the archive's exact sums where it keeps them.
SeriesStatistics FiguresOf(archive::Archive& archive, const Quantity& quantity,
                           const std::vector<channels::ChannelDefinition>& definitions,
                           KeySpan span) {
  if (!KeptByArchive(archive, quantity)) {
    return ComputeStatistics(RecordsOf(archive, quantity, definitions, span).samples, span.from,
                             span.to);
  }
  const telemetry::StatisticsFigures f =
      archive.Statistics(quantity.name.toStdString(), span.from, span.to);
  return SeriesStatistics{
      static_cast<int>(f.count), f.minimum, f.maximum, f.mean, f.standardDeviation, f.rms,
      f.maximum - f.minimum,     f.slope};
}

}  // namespace

ArchiveSource::ArchiveSource(document::ArchiveReader& reader, Quantity quantity,
                             std::vector<channels::ChannelDefinition> definitions)
    : SeriesSource(std::move(quantity)), reader_(reader), definitions_(std::move(definitions)) {
  Ask({std::nullopt, 400, false});
  connect(&reader_, &document::ArchiveReader::changed, this, [this] { ReadAgain(); });
}

void ArchiveSource::ReadAgain() {
  // What is drawn and its figures stay until the new ones come.
  if (drawn_) Ask(*drawn_);
  if (figuresOf_) AskFigures(*figuresOf_);
}

void ArchiveSource::Show(KeySpan view, int pixels) {
  const double width = view.to - view.from;
  if (width <= 0) return;
  const bool records = width <= kRecordsSpan;
  if (drawn_ && drawn_->span && drawn_->records == records) {
    const KeySpan read = *drawn_->span;
    // Still inside what was read and not much narrower: what is drawn still fits.
    if (view.from >= read.from && view.to <= read.to && width * 3 >= read.to - read.from) return;
  }
  // Half a view more on each side, so that a drag shows data before the next read.
  Ask({KeySpan{view.from - width / 2, view.to + width / 2}, std::max(200, pixels / 2), records});
}

void ArchiveSource::Ask(Read read) {
  const uint64_t asked = ++*asked_;
  const std::string name = What().name.toStdString();
  const telemetry::LogKind log = What().log;
  ++pending_;
  reader_.Ask<std::optional<Drawn>>(
      this,
      [quantity = What(), definitions = definitions_, name, log, read, asked,
       newest = asked_](archive::Archive& archive) -> std::optional<Drawn> {
        if (asked != *newest) return std::nullopt;  // the view moved on before this began
        std::optional<KeySpan> span = read.span;
        if (!span) {
          const auto whole = archive.Span(log);
          if (!whole) return Drawn{};
          // A bucket reaches past the last record; the span ends after it.
          span = KeySpan{whole->first, whole->second + 1};
        }
        if (read.records) return RecordsOf(archive, quantity, definitions, *span);
        if (!KeptByArchive(archive, quantity)) {
          Drawn computedHere;
          computedHere.unreduced = true;
          computedHere.extent = *span;  // the axis still spans what was asked
          return computedHere;
        }
        return BucketsOf(archive, name, *span, read.buckets);
      },
      [this, asked, read](std::optional<Drawn> drawn) {
        --pending_;
        if (asked != *asked_ || !drawn) return;  // the view has moved on
        drawn_ = read;
        // Only the archive's own channels have reduced data; this one is computed from records.
        SetNote(drawn->unreduced
                    ? QString("%1 is not kept by the archive: it is computed where the "
                              "records themselves are drawn. Zoom in to two hours or "
                              "less, or add it to the archive with --import "
                              "--channels.")
                          .arg(What().name)
                    : QString());
        SetSamples(std::move(drawn->samples), std::move(drawn->band), drawn->extent);
      },
      [this, asked](const QString& message) {
        --pending_;
        if (asked == *asked_) Failed(message);
      });
}

void ArchiveSource::Failed(const QString& message) {
  SetNote(
      QString("The archive could not be read: %1. The chart keeps what it had read.").arg(message));
}

std::optional<SeriesStatistics> ArchiveSource::Statistics(KeySpan span) {
  if (figuresOf_ == span) return figures_;  // known, or asked for already
  figures_.reset();
  AskFigures(span);
  return std::nullopt;
}

void ArchiveSource::AskFigures(KeySpan span) {
  figuresOf_ = span;
  const uint64_t asked = ++*figuresAsked_;
  ++pending_;
  reader_.Ask<std::optional<SeriesStatistics>>(
      this,
      [quantity = What(), definitions = definitions_, span, asked,
       newest = figuresAsked_](archive::Archive& archive) -> std::optional<SeriesStatistics> {
        if (asked != *newest) return std::nullopt;
        return FiguresOf(archive, quantity, definitions, span);
      },
      [this, asked](std::optional<SeriesStatistics> figures) {
        --pending_;
        if (asked != *figuresAsked_ || !figures) return;
        figures_ = figures;
        emit statisticsChanged();
      },
      [this, asked](const QString& message) {
        --pending_;
        if (asked != *figuresAsked_) return;
        figuresOf_.reset();  // asked again at the next look
        Failed(message);
      });
}

std::optional<double> ArchiveSource::SecondsOf(size_t sample) const {
  if (sample >= samples_.Size()) return std::nullopt;
  return samples_.keys[sample];
}

}  // namespace viewer
