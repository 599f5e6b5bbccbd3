/*
 * Reads one pass's records from the archive, or computes a channel over them, on the reader's
 * thread. Keys are seconds since the pass began, so that passes overlay one another, and SecondsOf
 * adds the start back. pending_ goes up once for the read and comes down in either the answer or
 * the failure. Statistics stay unknown until the answer sets read_.
 */
#include "PassSource.h"

#include <QDateTime>
#include <cmath>

#include "ArchiveChannel.h"
#include "archive/Archive.h"
#include "document/ArchiveReader.h"

namespace viewer {

// The start is floored, so a pass starting at 12:04:59.7 is named 12:04:59, or 12:04 without
// seconds.
QString PassSeriesName(const QString& field, const archive::Pass& pass, bool toTheSecond) {
  const QDateTime start =
      QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(pass.start)), Qt::UTC);
  return field + ' ' + start.toString(toTheSecond ? "yyyy-MM-dd HH:mm:ss" : "yyyy-MM-dd HH:mm");
}

PassSource::PassSource(document::ArchiveReader& reader, Quantity quantity,
                       std::vector<channels::ChannelDefinition> definitions, archive::Pass pass,
                       QString name)
    : SeriesSource(std::move(quantity)), pass_(std::move(pass)), name_(std::move(name)) {
  const std::string field = What().name.toStdString();
  // The job works on its own copy of the pass, not on pass_.
  const archive::Pass read = pass_;
  const bool channel = What().IsChannel();
  ++pending_;
  reader.Ask<SeriesSamples>(
      this,
      [field, read, channel, definitions = std::move(definitions)](archive::Archive& archive) {
        const KeySpan span{read.start, read.end};
        // The channel path passes read.start as the key offset, so it keys its samples the same
        // way as the field path below.
        if (channel) return ChannelAtArchiveRecords(archive, definitions, field, span, read.start);
        SeriesSamples samples;
        for (const archive::Sample& sample : archive.Records(field, read.start, read.end)) {
          samples.rows.push_back(0);  // the records are in no table of the open set
          samples.keys.push_back(sample.time - read.start);
          samples.values.push_back(sample.value);
        }
        samples.keysAscend = true;
        BreakBetweenPasses(samples);  // and a readout reaches half the usual step
        return samples;
      },
      [this](SeriesSamples samples) {
        --pending_;
        read_ = true;
        SetSamples(std::move(samples));
        emit statisticsChanged();
      },
      [this](const QString& message) {
        --pending_;
        // After a failure read_ stays false, so Statistics keeps returning nothing.
        SetNote(QString("The pass could not be read from the archive: %1").arg(message));
      });
}

std::optional<SeriesStatistics> PassSource::Statistics(KeySpan span) {
  if (!read_) return std::nullopt;
  return ComputeStatistics(samples_, span.from, span.to);
}

std::optional<double> PassSource::SecondsOf(size_t sample) const {
  if (sample >= samples_.Size()) return std::nullopt;
  // A pass starting at 1000 with key 12.5 gives 1012.5 seconds.
  return pass_.start + samples_.keys[sample];
}

}  // namespace viewer
