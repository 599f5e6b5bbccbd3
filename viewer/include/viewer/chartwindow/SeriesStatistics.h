#pragma once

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

// Statistics of the samples whose keys lie in [lower, upper] (either order).
SeriesStatistics ComputeStatistics(const SeriesSamples& samples, double lower, double upper);

}  // namespace viewer
