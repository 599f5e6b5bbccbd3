/*
 * Keeps a source's samples, with an optional low/high band per sample, and answers the chart's
 * questions about them: title, key extent and value range over a span. SetSamples replaces
 * everything and rebuilds the cached whole-series range through KeepValueRange. A caller can also
 * run KeepValueRange from a later index after appending. ValueRange returns that cache when the
 * span covers every key, and otherwise scans.
 */
#include "viewer/chartwindow/SeriesSource.h"

#include <algorithm>
#include <cmath>

namespace viewer {
namespace {

using Range = std::optional<std::pair<double, double>>;

void Widen(Range& range, double low, double high) {
  // A NaN bound (a gap) leaves the range as it was; the first real pair starts it.
  if (std::isnan(low) || std::isnan(high)) return;
  range = range ? std::pair(std::min(range->first, low), std::max(range->second, high))
                : std::pair(low, high);
}

}  // namespace

QString SeriesSource::Title() const {
  return quantity_.unit.isEmpty() ? Name() : QString("%1 (%2)").arg(Name(), quantity_.unit);
}

void SeriesSource::Show(KeySpan, int) {}

void SeriesSource::KeepValueRange(size_t from) {
  // From zero the cache is rebuilt; from a later index it is only widened by the samples from
  // there on, so earlier samples must be unchanged.
  if (from == 0) allValues_.reset();
  for (size_t i = from; i < samples_.Size(); ++i) {
    // The band covers at most a prefix of the samples; samples past it count by their value alone.
    const bool banded = i < band_.lows.size();
    Widen(allValues_, banded ? band_.lows[i] : samples_.values[i],
          banded ? band_.highs[i] : samples_.values[i]);
  }
}

Range SeriesSource::ValueRange(KeySpan span) const {
  const std::vector<double>& keys = samples_.keys;
  if (keys.empty()) return std::nullopt;
  // The cache is used only for ascending keys: keys 0..100 with span −5..200 return it whole.
  if (samples_.keysAscend && span.from <= keys.front() && span.to >= keys.back()) {
    return allValues_;
  }
  size_t first = 0, end = keys.size();
  if (samples_.keysAscend) {
    first =
        static_cast<size_t>(std::lower_bound(keys.begin(), keys.end(), span.from) - keys.begin());
    end = static_cast<size_t>(std::upper_bound(keys.begin(), keys.end(), span.to) - keys.begin());
  }
  Range range;
  for (size_t i = first; i < end; ++i) {
    // With keys out of order every index is visited, so each key is checked against the span here.
    if (keys[i] < span.from || keys[i] > span.to) continue;
    const bool banded = i < band_.lows.size();
    Widen(range, banded ? band_.lows[i] : samples_.values[i],
          banded ? band_.highs[i] : samples_.values[i]);
  }
  return range;
}

std::optional<KeySpan> SeriesSource::Extent() const {
  // An extent set with the samples takes precedence over the keys' own span.
  if (extent_) return extent_;
  const std::vector<double>& keys = samples_.keys;
  if (keys.empty()) return std::nullopt;
  if (samples_.keysAscend) return KeySpan{keys.front(), keys.back()};
  const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
  return KeySpan{*low, *high};
}

void SeriesSource::SetSamples(SeriesSamples samples, BucketBand band,
                              std::optional<KeySpan> extent) {
  samples_ = std::move(samples);
  band_ = std::move(band);
  extent_ = extent;
  KeepValueRange(0);
  emit samplesChanged(std::nullopt);
}

void SeriesSource::SetNote(QString note) {
  if (note == note_) return;
  note_ = std::move(note);
  emit noteChanged();
}

}  // namespace viewer
