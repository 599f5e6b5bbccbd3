// A series' figures from exact sums against a direct computation over its records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "telemetry/ExactStatistics.h"

namespace {

using telemetry::ExactStatistics;
using telemetry::StatisticsFigures;

// One sample: its time in seconds and its value, which is NaN when missing.
struct Record {
  double time;
  double value;
};

// Two passes in long double about the means: far more precise than a double can show.
StatisticsFigures Direct(const std::vector<Record>& records) {
  StatisticsFigures f;
  long double sum = 0, squares = 0, timeSum = 0;
  for (const Record& r : records) {
    // NaN values are missing samples: they count nowhere and do not affect the first and last
    // times.
    if (std::isnan(r.value)) continue;
    // The first real sample seeds the extremes and times, so min and max never compare against the
    // struct's starting values.
    if (f.count == 0) {
      f.minimum = f.maximum = r.value;
      f.firstTime = f.lastTime = r.time;
    }
    ++f.count;
    f.minimum = std::min(f.minimum, r.value);
    f.maximum = std::max(f.maximum, r.value);
    f.firstTime = std::min(f.firstTime, r.time);
    f.lastTime = std::max(f.lastTime, r.time);
    sum += r.value;
    squares += static_cast<long double>(r.value) * r.value;
    timeSum += r.time;
  }
  // With no values only the count is meaningful; returning here avoids dividing by zero.
  if (f.count == 0) return f;
  const long double n = f.count;
  const long double mean = sum / n, timeMean = timeSum / n;
  f.mean = static_cast<double>(mean);
  f.rms = static_cast<double>(std::sqrt(squares / n));
  // The sample deviation divides by n - 1, so it needs at least two values.
  if (f.count < 2) return f;
  // A second pass about the means avoids the cancellation that a sum-of-squares formula suffers
  // with large, nearly equal values.
  long double deviations = 0, timeDeviations = 0, together = 0;
  for (const Record& r : records) {
    if (std::isnan(r.value)) continue;
    deviations += (r.value - mean) * (r.value - mean);
    timeDeviations += (r.time - timeMean) * (r.time - timeMean);
    together += (r.time - timeMean) * (r.value - mean);
  }
  f.standardDeviation = static_cast<double>(std::sqrt(deviations / (n - 1)));
  // The slope is set only when the times differ; if every time is equal it keeps its starting
  // value.
  if (timeDeviations > 0) f.slope = static_cast<double>(together / timeDeviations);
  return f;
}

ExactStatistics Summed(const std::vector<Record>& records) {
  ExactStatistics sums;
  // NaN values go in too, so ExactStatistics must skip them itself, as Direct does.
  for (const Record& r : records) sums.Add(r.time, r.value);
  return sums;
}

// Within a few units in the last place of the expected value (or both NaN).
void ExpectClose(double actual, double expected, const char* what) {
  SCOPED_TRACE(what);
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << actual;
    return;
  }
  // One unit in the last place at the expected magnitude: for 1.0 that is 2^-52, and the tolerance
  // is two such units.
  const double ulp = std::nextafter(std::fabs(expected), INFINITY) - std::fabs(expected);
  EXPECT_LE(std::fabs(actual - expected), 2 * ulp) << actual << " against " << expected;
}

// Count, extremes and times are chosen values and must match exactly; only the derived figures get
// the ulp tolerance.
void ExpectFigures(const StatisticsFigures& actual, const StatisticsFigures& expected) {
  EXPECT_EQ(actual.count, expected.count);
  EXPECT_EQ(actual.minimum, expected.minimum);
  EXPECT_EQ(actual.maximum, expected.maximum);
  EXPECT_EQ(actual.firstTime, expected.firstTime);
  EXPECT_EQ(actual.lastTime, expected.lastTime);
  ExpectClose(actual.mean, expected.mean, "mean");
  ExpectClose(actual.standardDeviation, expected.standardDeviation, "deviation");
  ExpectClose(actual.rms, expected.rms, "rms");
  ExpectClose(actual.slope, expected.slope, "slope");
}

TEST(ExactStatistics, EqualADirectComputationInAnyOrderAndSplit) {
  std::mt19937 random(11);
  // Large values with small changes, fractional times of a mission, values missing.
  std::vector<Record> records;
  double time = 1488456000.25;
  for (int i = 0; i < 5000; ++i) {
    // Steps of 1 to 1 + 39/8 = 5.875 seconds, in eighths.
    time += 1 + static_cast<int>(random() % 40) / 8.0;
    const double value =
        random() % 50 == 0 ? NAN : 7588.8 + static_cast<int>(random() % 2001 - 1000) / 1000.0;
    records.push_back({time, value});
  }
  const StatisticsFigures expected = Direct(records);
  ExpectFigures(Summed(records).Figures(), expected);
  // Shuffling and then merging a third with the other two thirds must give the same figures as
  // feeding the records in order.
  std::shuffle(records.begin(), records.end(), random);
  const size_t split = records.size() / 3;
  ExactStatistics merged = Summed({records.begin(), records.begin() + split});
  merged.Merge(Summed({records.begin() + split, records.end()}));
  ExpectFigures(merged.Figures(), expected);
}

TEST(ExactStatistics, AConstantSeriesHasNoDeviationAndNoSlope) {
  for (double value : {7588.8, 0.1, -1e-3, 123456789.123}) {
    SCOPED_TRACE(value);
    ExactStatistics sums;
    // There are 1001 samples 3.3 s apart; exact sums must give a deviation and slope of exactly 0,
    // not rounding noise.
    for (int i = 0; i < 1001; ++i) sums.Add(1488456000.0 + 3.3 * i, value);
    const StatisticsFigures f = sums.Figures();
    EXPECT_EQ(f.mean, value);
    EXPECT_EQ(f.standardDeviation, 0);
    EXPECT_EQ(f.rms, std::fabs(value));
    EXPECT_EQ(f.slope, 0);
  }
}

TEST(ExactStatistics, FiguresAreRoundedOnceFromExactSums) {
  // A double sum loses the 1 between the large values: the mean is a third.
  EXPECT_EQ(Summed({{0, 1e16}, {1, 1}, {2, -1e16}}).Figures().mean, 1.0 / 3.0);
  // Values on a line of slope 0.5 per second, however far from the epoch.
  std::vector<Record> line;
  // Values rise 0.0625 for every 0.125 s, a slope of 0.5, with times near 2e9 that would swamp a
  // naive double computation.
  for (int i = 0; i < 7; ++i) line.push_back({2e9 + 0.125 * i, 1e6 + 0.0625 * i});
  EXPECT_EQ(Summed(line).Figures().slope, 0.5);
}

TEST(ExactStatistics, FiguresAStretchCannotGiveAreNaN) {
  // A lone NaN leaves count 0, and every figure is NaN.
  const StatisticsFigures none = Summed({{5, NAN}}).Figures();
  EXPECT_EQ(none.count, 0);
  for (double figure : {none.minimum, none.mean, none.rms, none.firstTime}) {
    EXPECT_TRUE(std::isnan(figure));
  }
  const StatisticsFigures one = Summed({{5, 2.5}}).Figures();
  EXPECT_EQ(one.mean, 2.5);
  EXPECT_EQ(one.firstTime, 5);
  EXPECT_TRUE(std::isnan(one.standardDeviation));
  EXPECT_TRUE(std::isnan(one.slope));
  // Two values at one time: a deviation, no slope.
  const StatisticsFigures sameTime = Summed({{5, 1}, {5, 3}}).Figures();
  // Values 1 and 3 have mean 2 and squared deviations 1 + 1; dividing by 2 - 1 gives a deviation
  // of sqrt(2). Both times are 5, so there is no slope.
  EXPECT_EQ(sameTime.standardDeviation, std::sqrt(2.0));
  EXPECT_TRUE(std::isnan(sameTime.slope));
}

}  // namespace
