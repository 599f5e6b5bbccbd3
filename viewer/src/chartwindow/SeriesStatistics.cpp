/*
 * Gathers sums over the samples whose keys fall in a stretch and turns them into count, extremes,
 * mean, RMS, sample standard deviation and least-squares slope. Add measures a part's squared
 * deviations from its own means in a second pass. It then merges the part into what is held with
 * the pairwise update, so sums built piecewise match sums built at once. ComputeStatistics narrows
 * the index range by bisection when keys ascend and makes a single Add.
 */
#include "viewer/chartwindow/SeriesStatistics.h"

#include <algorithm>
#include <cmath>

namespace viewer {
namespace {

// Two stretches' sums as one (the pairwise update of means and deviations).
StatisticsSums Merged(const StatisticsSums& a, const StatisticsSums& b) {
  // An empty side adds nothing, which also keeps its unset extremes out of the merged ones.
  if (a.count == 0) return b;
  if (b.count == 0) return a;
  StatisticsSums m;
  m.count = a.count + b.count;
  m.minimum = std::min(a.minimum, b.minimum);
  m.maximum = std::max(a.maximum, b.maximum);
  m.sum = a.sum + b.sum;
  m.squares = a.squares + b.squares;
  m.keySum = a.keySum + b.keySum;
  // The weight is na·nb/n: parts of 2 and 3 samples give 1.2, and means 1 and 6 then add 25 × 1.2
  // = 30 to the deviations.
  const double weight = static_cast<double>(a.count) * b.count / m.count;
  const double valueStep = b.sum / b.count - a.sum / a.count;
  const double keyStep = b.keySum / b.count - a.keySum / a.count;
  m.deviations = a.deviations + b.deviations + valueStep * valueStep * weight;
  m.keyDeviations = a.keyDeviations + b.keyDeviations + keyStep * keyStep * weight;
  m.products = a.products + b.products + keyStep * valueStep * weight;
  return m;
}

}  // namespace

void StatisticsSums::Add(const SeriesSamples& samples, size_t first, size_t end, double lower,
                         double upper) {
  // Bounds may come in either order.
  if (lower > upper) std::swap(lower, upper);
  const auto inside = [&](size_t i) {
    const double key = samples.keys[i];
    // NaN values are gaps: they count in no sum, not even the count.
    return key >= lower && key <= upper && !std::isnan(samples.values[i]);
  };
  StatisticsSums part;
  for (size_t i = first; i < end; ++i) {
    if (!inside(i)) continue;
    const double value = samples.values[i];
    // The first value inside seeds both extremes.
    if (part.count == 0) part.minimum = part.maximum = value;
    part.minimum = std::min(part.minimum, value);
    part.maximum = std::max(part.maximum, value);
    part.sum += value;
    part.squares += value * value;
    part.keySum += samples.keys[i];
    ++part.count;
  }
  // A lone sample has no deviation from its own mean, so the second pass is skipped.
  if (part.count > 1) {
    const double mean = part.sum / part.count;
    const double keyMean = part.keySum / part.count;
    for (size_t i = first; i < end; ++i) {
      if (!inside(i)) continue;
      const double dv = samples.values[i] - mean;
      const double dk = samples.keys[i] - keyMean;
      part.deviations += dv * dv;
      part.keyDeviations += dk * dk;
      part.products += dk * dv;
    }
  }
  *this = Merged(*this, part);
}

SeriesStatistics StatisticsSums::Result() const {
  // Every figure starts as kNone; those needing more samples than there are stay so.
  SeriesStatistics s{count, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
  if (count == 0) return s;
  const double n = count;
  s.minimum = minimum;
  s.maximum = maximum;
  s.mean = sum / n;
  s.rms = std::sqrt(squares / n);
  s.peakToPeak = maximum - minimum;
  if (minimum == maximum) {
    // A constant series: its figures are its value, not what rounding leaves of the sums.
    s.mean = minimum;
    s.rms = std::fabs(minimum);
  }
  if (count < 2) return s;
  // Divides by n − 1: values 1 and 3 give deviations 2, then √(2/1) ≈ 1.414.
  s.standardDeviation = minimum == maximum ? 0.0 : std::sqrt(deviations / (n - 1));
  // With every key equal there is no slope, and it stays kNone.
  if (keyDeviations > 0) s.slope = minimum == maximum ? 0.0 : products / keyDeviations;
  return s;
}

SeriesStatistics ComputeStatistics(const SeriesSamples& samples, double lower, double upper) {
  if (lower > upper) std::swap(lower, upper);
  // Only the samples that can lie in the stretch are visited: all of them unless keys ascend.
  size_t first = 0, end = samples.Size();
  // lower_bound and upper_bound keep keys equal to either bound inside the range.
  if (samples.keysAscend) {
    first =
        std::lower_bound(samples.keys.begin(), samples.keys.end(), lower) - samples.keys.begin();
    end = std::upper_bound(samples.keys.begin(), samples.keys.end(), upper) - samples.keys.begin();
  }
  StatisticsSums sums;
  sums.Add(samples, first, end, lower, upper);
  return sums.Result();
}

}  // namespace viewer
