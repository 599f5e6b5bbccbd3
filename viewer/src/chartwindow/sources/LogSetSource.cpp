#include "LogSetSource.h"

#include "document/DocumentChange.h"
#include "document/LogDocument.h"

namespace viewer {

LogSetSource::LogSetSource(const document::LogDocument& document, Quantity quantity, KeyScale scale)
    : SeriesSource(std::move(quantity)), document_(document), scale_(scale) {
  connect(&document, &document::LogDocument::changed, this,
          [this](const document::DocumentChange& change) { Apply(change); });
  // A channel drawn may have another definition now.
  connect(&document, &document::LogDocument::channelsChanged, this, [this] {
    if (What().IsChannel()) Read();
  });
  Read();
}

const LogTimes* LogSetSource::Times() const {
  return scale_ == KeyScale::Utc ? &document_.TimesOf(What().log) : nullptr;
}

std::span<const double> LogSetSource::ChannelValues() const {
  const std::optional<size_t> channel = document_.Channels().Find(What().name.toStdString());
  return channel ? document_.ChannelValuesOf(*channel) : std::span<const double>();
}

void LogSetSource::Read() {
  const telemetry::TelemetryStore& store = document_.Store();
  SeriesSamples samples = What().IsChannel()
                              ? ReadSamples(store, What().log, ChannelValues(), scale_, Times())
                              : ReadSamples(store, *What().field, scale_, Times());
  all_ = {};
  all_.Add(samples, 0, samples.Size());
  SetSamples(std::move(samples));
  emit statisticsChanged();
}

void LogSetSource::Apply(const document::DocumentChange& change) {
  if (change.reading) return;  // a running read is drawn when it ends
  if (change.end) {
    Read();
    return;
  }
  int first = change.FirstChangedSlot(What().log);
  if (first == 0) return;
  const telemetry::TelemetryStore& store = document_.Store();
  // A full table: the samples of the records kept move down, only what arrived is read. A
  // channel's values are the document's, whose first kept record may have another value now (a
  // delta without the record before it): they are taken again, already computed.
  const int shift = What().IsChannel() ? 0 : change.Shift(What().log);
  if (shift > 0) {
    ShiftSamples(samples_, shift, scale_);
    first = change.FirstSlotAfterShift(What().log, store.StoredCount(What().log));
  }
  const size_t before = samples_.Size();
  std::optional<size_t> from =
      What().IsChannel()
          ? ExtendSamples(samples_, store, What().log, ChannelValues(), scale_, first, Times())
          : ExtendSamples(samples_, store, *What().field, scale_, first, Times());
  if (shift > 0 && from) from = 0;  // every sample moved
  if (shift == 0 && from && *from == samples_.Size() && samples_.Size() == before) return;
  const bool onlyAdded = from && *from >= before;
  if (onlyAdded) {
    all_.Add(samples_, before, samples_.Size());
  } else {
    all_ = {};
    all_.Add(samples_, 0, samples_.Size());
  }
  KeepValueRange(onlyAdded ? before : 0);
  emit samplesChanged(from);
  emit statisticsChanged();
}

std::optional<SeriesStatistics> LogSetSource::Statistics(KeySpan span) {
  const std::vector<double>& keys = samples_.keys;
  const bool all =
      keys.empty() || (samples_.keysAscend && span.from <= keys.front() && span.to >= keys.back());
  return all ? all_.Result() : ComputeStatistics(samples_, span.from, span.to);
}

std::optional<double> LogSetSource::SecondsOf(size_t sample) const {
  if (sample >= samples_.Size()) return std::nullopt;
  if (scale_ == KeyScale::Utc) return samples_.keys[sample];
  return RecordSeconds(document_.Store(), What().log, samples_.rows[sample]);
}

}  // namespace viewer
