#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/ExactStatistics.h"
#include "telemetry/ExactSum.h"

namespace archive {

using telemetry::ExactSum;

// The records of one bucket: how many, their first and last time and the exact sums of their
// times, which every series of the bucket shares.
struct BucketRecords {
  int64_t count = 0;
  double first = std::numeric_limits<double>::infinity();
  double last = -std::numeric_limits<double>::infinity();
  ExactSum times;
  ExactSum timeSquares;

  void Add(double time) { Add(time, ExactSum::Term(time)); }
  void Add(double time, const ExactSum::Term& term) {
    ++count;
    if (time < first) first = time;
    if (time > last) last = time;
    times.Add(term);
    timeSquares.AddProduct(term, term);
  }
  void Merge(const BucketRecords& other);
  // False when the first or the last time may have been this one.
  bool Remove(double time);
};

// One series of a bucket: the figures of its records with a value and their exact sums. Its
// sums of times are the bucket's less those of its records without a value (a computed
// channel's NaN), which are kept apart: a field, which always has a value, adds no time sums.
struct SeriesSums {
  int64_t count = 0;
  double minimum = std::numeric_limits<double>::infinity();
  double maximum = -std::numeric_limits<double>::infinity();
  double first = std::numeric_limits<double>::infinity();
  double last = -std::numeric_limits<double>::infinity();
  ExactSum values;
  ExactSum squares;
  ExactSum products;  // of time and value
  BucketRecords without;

  // A record at a time (taken apart once for every series of the record) and its value.
  void Add(double time, const ExactSum::Term& timeTerm, double value) {
    if (value != value) return without.Add(time, timeTerm);
    ++count;
    if (value < minimum) minimum = value;
    if (value > maximum) maximum = value;
    if (time < first) first = time;
    if (time > last) last = time;
    const ExactSum::Term term(value);
    values.Add(term);
    squares.AddProduct(term, term);
    products.AddProduct(timeTerm, term);
  }
  void Merge(const SeriesSums& other);
  // False when the minimum, the maximum, the first or the last time may have been this record's,
  // which only a count of the records can tell.
  bool Remove(double time, double value);
};

// Every series of one log over one bucket, as a row of reduced data keeps them. Every figure and
// sum is independent of the order in which the records came, so every order writes the same
// bytes.
class BucketSums {
 public:
  explicit BucketSums(size_t seriesCount = 0) : series_(seriesCount) {}

  void Add(double time, std::span<const double> values) {
    const ExactSum::Term term(time);
    records_.Add(time, term);
    for (size_t i = 0; i < series_.size(); ++i) series_[i].Add(time, term, values[i]);
  }
  void Merge(const BucketSums& other);
  // False when a count of the records must tell some figure again.
  bool Remove(double time, std::span<const double> values);

  bool Empty() const { return records_.count <= 0; }
  size_t SeriesCount() const { return series_.size(); }
  telemetry::ExactStatistics Statistics(size_t series) const;

  // Four doubles a series (count, minimum, maximum, the sum rounded), which a query can cut out
  // of the row for one series, then the bucket's records and each series' exact sums.
  std::string Encode() const;
  // Carries every sum now, so that Encode copies none.
  void Settle();
  // A row Encode wrote. False, with the sums empty, for bytes that hold no such row.
  bool Decode(std::string_view bytes, size_t seriesCount);

 private:
  BucketRecords records_;
  std::vector<SeriesSums> series_;
};

// What a row's first part says of one series: its kFiguresBytes at series * kFiguresBytes.
inline constexpr size_t kFiguresBytes = 4 * sizeof(double);
struct SeriesFigures {
  double count = 0;
  double minimum = 0;
  double maximum = 0;
  double sum = 0;
};
// The figures from the front of bytes; none where the bytes are too few.
SeriesFigures DecodeFigures(std::string_view bytes);

}  // namespace archive
