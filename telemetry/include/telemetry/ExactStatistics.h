#pragma once

#include <cstdint>
#include <limits>

#include "telemetry/ExactSum.h"

namespace telemetry {

// What a series says over a stretch of time. Figures the stretch cannot give (no value in it; one
// value for the deviation and the slope; one time for the slope) are NaN.
struct StatisticsFigures {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  int64_t count = 0;  // records with a value
  double minimum = kNone;
  double maximum = kNone;
  double mean = kNone;
  double standardDeviation = kNone;  // of the sample: n - 1 in the denominator
  double rms = kNone;
  double slope = kNone;  // least-squares change of the value per second
  double firstTime = kNone;
  double lastTime = kNone;
};

// The sums a series' figures come from, kept exactly: any order or split of the same records,
// merged, gives the same sums, and the figures are computed from them without cancellation and
// rounded once (a constant series has a deviation of exactly 0). Stores keep these parts and
// make one from them again; times are seconds (any key works, the slope is then per key).
struct ExactStatistics {
  int64_t count = 0;
  double minimum = std::numeric_limits<double>::infinity();
  double maximum = -std::numeric_limits<double>::infinity();
  double firstTime = std::numeric_limits<double>::infinity();
  double lastTime = -std::numeric_limits<double>::infinity();
  ExactSum values;
  ExactSum squares;
  ExactSum times;
  ExactSum timeSquares;
  ExactSum products;  // of time and value

  // A record; one without a value (NaN) is left out.
  void Add(double time, double value) {
    if (value != value) return;
    ++count;
    if (value < minimum) minimum = value;
    if (value > maximum) maximum = value;
    if (time < firstTime) firstTime = time;
    if (time > lastTime) lastTime = time;
    const ExactSum::Term v(value);
    const ExactSum::Term t(time);
    values.Add(v);
    squares.AddProduct(v, v);
    times.Add(t);
    timeSquares.AddProduct(t, t);
    products.AddProduct(t, v);
  }
  void Merge(const ExactStatistics& other);

  StatisticsFigures Figures() const;
};

}  // namespace telemetry
