#include "viewer/chartwindow/SeriesStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace viewer {

SeriesStatistics ComputeStatistics(const SeriesSamples& samples, double lower, double upper) {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  SeriesStatistics s{0, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
  if (lower > upper) std::swap(lower, upper);

  // Only the samples that can lie in the stretch are visited: all of them unless keys ascend.
  size_t first = 0, end = samples.Size();
  if (samples.keysAscend) {
    first =
        std::lower_bound(samples.keys.begin(), samples.keys.end(), lower) - samples.keys.begin();
    end = std::upper_bound(samples.keys.begin(), samples.keys.end(), upper) - samples.keys.begin();
  }
  // Two passes over the stretch: sums first, then deviations from the means, which keeps the
  // deviation and the slope exact for large values with small changes.
  double sum = 0, squares = 0, keySum = 0;
  for (size_t i = first; i < end; ++i) {
    const double key = samples.keys[i];
    if (key < lower || key > upper) continue;
    const double value = samples.values[i];
    if (s.count == 0) s.minimum = s.maximum = value;
    s.minimum = std::min(s.minimum, value);
    s.maximum = std::max(s.maximum, value);
    sum += value;
    squares += value * value;
    keySum += key;
    ++s.count;
  }
  if (s.count == 0) return s;
  const double n = s.count;
  s.mean = sum / n;
  s.rms = std::sqrt(squares / n);
  s.peakToPeak = s.maximum - s.minimum;
  if (s.count < 2) return s;

  const double keyMean = keySum / n;
  double deviations = 0, keyDeviations = 0, products = 0;
  for (size_t i = first; i < end; ++i) {
    const double key = samples.keys[i];
    if (key < lower || key > upper) continue;
    const double dv = samples.values[i] - s.mean;
    const double dk = key - keyMean;
    deviations += dv * dv;
    keyDeviations += dk * dk;
    products += dk * dv;
  }
  s.standardDeviation = std::sqrt(deviations / (n - 1));
  if (keyDeviations > 0) s.slope = products / keyDeviations;
  return s;
}

}  // namespace viewer
