/*
 * Keeps exact, order-independent sums for one log over one bucket and converts them to and from a
 * row's bytes. A BucketSums holds one BucketRecords for the record times that all series share,
 * plus a SeriesSums per series. Add and Merge build these up. Remove takes a record back out and
 * reports whether some minimum, maximum, first or last time must be counted again from the
 * records. Encode writes the fixed figures part first, which DecodeFigures reads for a single
 * series, then the exact sums that Decode restores.
 */
#include "BucketSums.h"

#include <algorithm>

#include "LittleEndian.h"

namespace archive {
namespace {

// Reads one double off the front of bytes and moves past it; false, with bytes and value
// untouched, when fewer than a double's bytes remain.
bool Take(std::string_view& bytes, double& value) {
  if (bytes.size() < sizeof(double)) return false;
  value = GetDouble(bytes, 0);
  bytes.remove_prefix(sizeof(double));
  return true;
}

}  // namespace

void BucketRecords::Merge(const BucketRecords& other) {
  count += other.count;
  first = std::min(first, other.first);
  last = std::max(last, other.last);
  times.Merge(other.times);
  timeSquares.Merge(other.timeSquares);
}

// True means nothing must be recounted. At a count of zero the bucket is empty again. Otherwise
// only a time strictly inside first and last cannot have been either: for records at 5, 7 and 9,
// removing 7 gives true and removing 9 gives false.
bool BucketRecords::Remove(double time) {
  --count;
  times.Subtract(time);
  timeSquares.SubtractProduct(time, time);
  if (count <= 0) {
    *this = {};
    return true;
  }
  return time > first && time < last;
}

void SeriesSums::Merge(const SeriesSums& other) {
  count += other.count;
  minimum = std::min(minimum, other.minimum);
  maximum = std::max(maximum, other.maximum);
  first = std::min(first, other.first);
  last = std::max(last, other.last);
  values.Merge(other.values);
  squares.Merge(other.squares);
  products.Merge(other.products);
  without.Merge(other.without);
}

// As with BucketRecords::Remove, true only when both value and time lie strictly inside their
// bounds, so the record cannot have set any of them.
bool SeriesSums::Remove(double time, double value) {
  // value != value holds only for NaN, which was counted in without rather than in the series.
  if (value != value) {
    without.Remove(time);  // its first and last time are never asked for
    return true;
  }
  --count;
  values.Subtract(value);
  squares.SubtractProduct(value, value);
  products.SubtractProduct(time, value);
  // When the last record with a value goes, the figures return to their empty starting values, but
  // the records without a value stay counted.
  if (count <= 0) {
    BucketRecords kept = std::move(without);
    *this = {};
    without = std::move(kept);
    return true;
  }
  return value > minimum && value < maximum && time > first && time < last;
}

void BucketSums::Merge(const BucketSums& other) {
  records_.Merge(other.records_);
  if (series_.size() < other.series_.size()) series_.resize(other.series_.size());
  for (size_t i = 0; i < other.series_.size(); ++i) series_[i].Merge(other.series_[i]);
}

bool BucketSums::Remove(double time, std::span<const double> values) {
  bool known = records_.Remove(time);
  // Each series' Remove runs before && known, so every series drops the record even after an
  // earlier answer was false. values needs one entry per series, in series order.
  for (size_t i = 0; i < series_.size(); ++i) known = series_[i].Remove(time, values[i]) && known;
  return known;
}

telemetry::ExactStatistics BucketSums::Statistics(size_t series) const {
  const SeriesSums& s = series_[series];
  telemetry::ExactStatistics statistics;
  statistics.count = s.count;
  if (s.count <= 0) return statistics;
  statistics.minimum = s.minimum;
  statistics.maximum = s.maximum;
  statistics.firstTime = s.first;
  statistics.lastTime = s.last;
  statistics.values = s.values;
  statistics.squares = s.squares;
  statistics.products = s.products;
  // The time sums of the records with a value are the bucket's sums less those of the records
  // without one. For records at 1, 2 and 3 with no value at 2, times = 6 − 2 = 4 and time squares
  // = 14 − 4 = 10.
  statistics.times = records_.times;
  statistics.times.Deduct(s.without.times);
  statistics.timeSquares = records_.timeSquares;
  statistics.timeSquares.Deduct(s.without.timeSquares);
  return statistics;
}

void BucketSums::Settle() {
  for (ExactSum* sum : {&records_.times, &records_.timeSquares}) sum->Settle();
  for (SeriesSums& s : series_) {
    for (ExactSum* sum :
         {&s.values, &s.squares, &s.products, &s.without.times, &s.without.timeSquares}) {
      sum->Settle();
    }
  }
}

std::string BucketSums::Encode() const {
  std::string bytes;
  bytes.reserve(series_.size() * (kFiguresBytes + 64) + 64);
  for (const SeriesSums& s : series_) {
    PutDouble(bytes, static_cast<double>(s.count));
    PutDouble(bytes, s.minimum);
    PutDouble(bytes, s.maximum);
    PutDouble(bytes, s.values.Value());
  }
  PutDouble(bytes, static_cast<double>(records_.count));
  PutDouble(bytes, records_.first);
  PutDouble(bytes, records_.last);
  records_.times.Encode(bytes);
  records_.timeSquares.Encode(bytes);
  for (const SeriesSums& s : series_) {
    s.values.Encode(bytes);
    s.squares.Encode(bytes);
    s.products.Encode(bytes);
    // The first and last time with a value, and the sums of the times without one, only where
    // some record has no value.
    const bool partial = s.without.count > 0;
    bytes += static_cast<char>(partial ? 1 : 0);
    if (!partial) continue;
    PutDouble(bytes, s.first);
    PutDouble(bytes, s.last);
    s.without.times.Encode(bytes);
    s.without.timeSquares.Encode(bytes);
  }
  return bytes;
}

bool BucketSums::Decode(std::string_view bytes, size_t seriesCount) {
  *this = BucketSums(seriesCount);
  if (bytes.size() < seriesCount * kFiguresBytes) return false;
  for (SeriesSums& s : series_) {
    const SeriesFigures figures = DecodeFigures(bytes);
    s.count = static_cast<int64_t>(figures.count);
    s.minimum = figures.minimum;
    s.maximum = figures.maximum;
    bytes.remove_prefix(kFiguresBytes);
  }
  // records_.first and last are read straight into place. A failed Take leaves whole false, so the
  // loop below breaks at once and the end resets everything.
  double count = 0;
  bool whole = Take(bytes, count) && Take(bytes, records_.first) && Take(bytes, records_.last) &&
               records_.times.Decode(bytes) && records_.timeSquares.Decode(bytes);
  records_.count = static_cast<int64_t>(count);
  for (SeriesSums& s : series_) {
    if (!whole) break;
    whole = s.values.Decode(bytes) && s.squares.Decode(bytes) && s.products.Decode(bytes) &&
            !bytes.empty();
    if (!whole) break;
    const bool partial = bytes[0] != 0;
    bytes.remove_prefix(1);
    // Without the optional part, every record of the bucket had a value, so the series' first and
    // last times are the bucket's.
    s.first = records_.first;
    s.last = records_.last;
    if (!partial) continue;
    whole = Take(bytes, s.first) && Take(bytes, s.last) && s.without.times.Decode(bytes) &&
            s.without.timeSquares.Decode(bytes);
    // The records without a value are the bucket's records not counted in the series; their own
    // first and last times stay unset.
    s.without.count = records_.count - s.count;
  }
  if (!whole) *this = BucketSums(seriesCount);
  return whole;
}

SeriesFigures DecodeFigures(std::string_view bytes) {
  // Returns all zeros when fewer than kFiguresBytes remain. The four doubles sit at byte offsets
  // 0, 8, 16 and 24, in Encode's order.
  if (bytes.size() < kFiguresBytes) return {};
  return {GetDouble(bytes, 0), GetDouble(bytes, 8), GetDouble(bytes, 16), GetDouble(bytes, 24)};
}

}  // namespace archive
