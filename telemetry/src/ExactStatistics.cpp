/*
 * Combines running sums of values, squares, times, squared times and time-value products, each
 * held exactly in ExactSum, and derives the summary figures from them. Merge adds one set of sums
 * into another with no rounding. Figures converts the sums into wide integers and performs the
 * arithmetic exactly, so rounding happens once, in each final quotient.
 */
#include "telemetry/ExactStatistics.h"

#include <algorithm>
#include <cmath>

#include "WideInteger.h"

namespace telemetry {

// Only exact sums are added, so merging in any order gives the same figures.
void ExactStatistics::Merge(const ExactStatistics& other) {
  count += other.count;
  minimum = std::min(minimum, other.minimum);
  maximum = std::max(maximum, other.maximum);
  firstTime = std::min(firstTime, other.firstTime);
  lastTime = std::max(lastTime, other.lastTime);
  values.Merge(other.values);
  squares.Merge(other.squares);
  times.Merge(other.times);
  timeSquares.Merge(other.timeSquares);
  products.Merge(other.products);
}

StatisticsFigures ExactStatistics::Figures() const {
  StatisticsFigures figures;
  figures.count = count;
  // With no records, only the count is filled and every other figure keeps its default.
  if (count <= 0) return figures;
  figures.minimum = minimum;
  figures.maximum = maximum;
  figures.firstTime = firstTime;
  figures.lastTime = lastTime;
  const auto n = static_cast<double>(count);
  if (!values.Finite() || !squares.Finite() || !products.Finite() || !times.Finite() ||
      !timeSquares.Finite()) {
    // An infinite value rules the sums: nothing is exact to compute.
    figures.mean = values.Value() / n;
    figures.rms = std::sqrt(squares.Value() / n);
    return figures;
  }
  // Sums are integers in units of 2^-1074, products of two sums in units of 2^-2148.
  constexpr int kUnit = ExactSum::kUnitExponent;
  const WideInteger records(count);
  const WideInteger sum = WideInteger::Units(values);
  const WideInteger sumOfSquares = WideInteger::Units(squares);
  // For the values 1, 2 and 3, the mean is 6/3 = 2 and the rms is sqrt(14/3).
  figures.mean = WideInteger::Quotient(sum, records, -kUnit);
  figures.rms = std::sqrt(WideInteger::Quotient(sumOfSquares, records, -kUnit));
  if (count < 2) return figures;
  // n * sum(v^2) - sum(v)^2 over n (n - 1); cut products (below 2^-1074) may leave it a hair
  // under 0.
  const WideInteger spread = (records * sumOfSquares).Shifted(kUnit) - sum * sum;
  const double variance =
      WideInteger::Quotient(spread, records * WideInteger(count - 1), -2 * kUnit);
  figures.standardDeviation = std::sqrt(std::max(variance, 0.0));
  const WideInteger sumOfTimes = WideInteger::Units(times);
  const WideInteger timeSpread =
      (records * WideInteger::Units(timeSquares)).Shifted(kUnit) - sumOfTimes * sumOfTimes;
  // The least-squares slope (n Σtv - Σt Σv) / (n Σt² - (Σt)²) is computed only when the times
  // differ, since equal times would make the divisor zero. Both terms share one unit, so the
  // quotient needs no scaling.
  if (!timeSpread.IsZero()) {
    const WideInteger together =
        (records * WideInteger::Units(products)).Shifted(kUnit) - sumOfTimes * sum;
    figures.slope = WideInteger::Quotient(together, timeSpread);
  }
  return figures;
}

}  // namespace telemetry
