#pragma once

#include <cstddef>
#include <limits>

#include "viewer/chartwindow/SeriesSamples.h"

namespace viewer {

// What the chart window's table says about one series over a stretch of keys. Figures that a
// stretch cannot give (nothing in it, one sample for a deviation or slope) are NaN.
struct SeriesStatistics {
  int count = 0;
  double minimum;
  double maximum;
  double mean;
  double standardDeviation;  // of the sample, n - 1 in the denominator
  double rms;
  double peakToPeak;
  double slope;  // least-squares change of the value per unit of key
};

// The sums the figures come from, kept for a stretch so that samples added to it later are
// merged in without visiting the others again. Samples without a value (NaN) are left out.
struct StatisticsSums {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  int count = 0;
  double minimum = kNone;
  double maximum = kNone;
  double sum = 0;
  double squares = 0;
  double keySum = 0;
  // About the means: squared deviations of values and keys, and their products.
  double deviations = 0;
  double keyDeviations = 0;
  double products = 0;

  // Adds the samples first..end - 1 whose keys lie in [lower, upper]: two passes over them
  // (sums, then deviations from their means, which keeps the deviation and the slope exact for
  // large values with small changes), merged with what is there.
  void Add(const SeriesSamples& samples, size_t first, size_t end,
           double lower = -std::numeric_limits<double>::infinity(),
           double upper = std::numeric_limits<double>::infinity());
  SeriesStatistics Result() const;
};

// Statistics of the samples whose keys lie in [lower, upper] (either order).
SeriesStatistics ComputeStatistics(const SeriesSamples& samples, double lower, double upper);

}  // namespace viewer
