// The chart window's figures, from the stored values and without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "StoreFilling.h"
#include "viewer/chartwindow/ChartKeys.h"
#include "viewer/chartwindow/SeriesSamples.h"
#include "viewer/chartwindow/SeriesStatistics.h"

using telemetry::FieldCatalogue;
using viewer::SeriesSamples;
using viewer::SeriesStatistics;
constexpr viewer::KeyScale Records = viewer::KeyScale::Records;

namespace {

// Builds samples whose rows are numbered from 1 in key order of the vectors; breaks, step and
// keysAscend keep their defaults, so each test sets whatever it needs.
SeriesSamples Samples(std::vector<double> keys, std::vector<double> values) {
  SeriesSamples samples;
  for (size_t i = 0; i < keys.size(); ++i) samples.rows.push_back(static_cast<int>(i) + 1);
  samples.keys = std::move(keys);
  samples.values = std::move(values);
  return samples;
}

// A NaN expectation means the figure is undefined and must come back as NaN, since NaN never
// compares equal; otherwise the tolerance is relative, e.g. 1 for an expected 1e9, with an
// absolute floor of 1e-9 near zero.
void ExpectFigure(double actual, double expected, const std::string& what) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << what << " = " << actual;
  } else {
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
  }
}

}  // namespace

TEST(SeriesStatistics, FiguresOverAStretchOfKeys) {
  const double kNone = NAN;
  // Ramp worked figures: deviations from the mean 5 are -3, -1, 1, 3, so the squares sum to 20 and
  // over n-1 = 3 the deviation is sqrt(20/3); rms is sqrt((4+16+36+64)/4) = sqrt(30).
  const SeriesSamples ramp = Samples({1, 2, 3, 4}, {2, 4, 6, 8});
  // Values far from zero that change little: a one-pass variance loses them.
  const SeriesSamples offset = Samples({1, 2, 3}, {1e9, 1e9 + 1, 1e9 + 2});
  // Each case names the samples, the key bounds and the expected figures in SeriesStatistics field
  // order: count, minimum, maximum, mean, deviation, rms, peak to peak, slope.
  const struct {
    const char* name;
    const SeriesSamples& samples;
    double lower, upper;
    SeriesStatistics expected;
  } cases[] = {
      {"all of a ramp", ramp, 1, 4, {4, 2, 8, 5, std::sqrt(20.0 / 3), std::sqrt(30.0), 6, 2}},
      {"a stretch, bounds in either order",
       ramp,
       3,
       2,
       {2, 4, 6, 5, std::sqrt(2.0), std::sqrt(26.0), 2, 2}},
      {"fractional bounds take the keys within",
       ramp,
       1.5,
       3.5,
       {2, 4, 6, 5, std::sqrt(2.0), std::sqrt(26.0), 2, 2}},
      {"one sample: no deviation, no slope", ramp, 4, 4, {1, 8, 8, 8, kNone, 8, 0, kNone}},
      {"nothing in the stretch", ramp, 5, 9, {0, kNone, kNone, kNone, kNone, kNone, kNone, kNone}},
      {"large values with small changes",
       offset,
       0,
       10,
       {3, 1e9, 1e9 + 2, 1e9 + 1, 1, std::sqrt((3e18 + 6e9 + 5) / 3), 2, 1}},
      {"a flat line", Samples({1, 2, 3}, {-5, -5, -5}), 1, 3, {3, -5, -5, -5, 0, 5, 0, 0}},
      {"the same key twice: no slope",
       Samples({2, 2}, {1, 3}),
       0,
       3,
       {2, 1, 3, 2, std::sqrt(2.0), std::sqrt(5.0), 2, kNone}},
  };
  // Keys 3..2 and 1.5..3.5 both select keys 2 and 3, values 4 and 6: deviation sqrt((1+1)/1), rms
  // sqrt((16+36)/2). One sample leaves n-1 = 0 for the deviation, and a repeated key gives no
  // spread of keys to divide the slope by, so both are NaN.
  for (const auto& c : cases) {
    // Samples read from a log say when their keys ascend; the figures are the same either way.
    for (const bool ascend : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (ascend ? ", keys bisected" : ""));
      SeriesSamples samples = c.samples;
      // The same cases run with keys marked ascending and not, so the bisected and scanned lookups
      // must select the same samples.
      samples.keysAscend = ascend;
      const SeriesStatistics s = viewer::ComputeStatistics(samples, c.lower, c.upper);
      EXPECT_EQ(s.count, c.expected.count);
      ExpectFigure(s.minimum, c.expected.minimum, "minimum");
      ExpectFigure(s.maximum, c.expected.maximum, "maximum");
      ExpectFigure(s.mean, c.expected.mean, "mean");
      ExpectFigure(s.standardDeviation, c.expected.standardDeviation, "deviation");
      ExpectFigure(s.rms, c.expected.rms, "rms");
      ExpectFigure(s.peakToPeak, c.expected.peakToPeak, "peak to peak");
      ExpectFigure(s.slope, c.expected.slope, "slope");
    }
  }
}

// A constant series has no deviation at all, however its samples came in: rounding in the sums
// must not show as a deviation of 1e-15 in the table.
TEST(SeriesStatistics, AConstantSeriesIsExactlyItsValue) {
  // 0.1 and -8123.7 have no exact binary form, so their sums round; 3.0 checks an exactly
  // representable value too.
  for (const double value : {0.1, -8123.7, 3.0}) {
    SCOPED_TRACE(value);
    std::vector<double> keys, values;
    for (int i = 0; i < 1000; ++i) {
      keys.push_back(i);
      values.push_back(value);
    }
    const SeriesSamples samples = Samples(keys, values);
    // The sums are built in two parts that meet at 337, and Result must agree exactly with a
    // single ComputeStatistics over keys 0 to 999.
    viewer::StatisticsSums sums;
    sums.Add(samples, 0, 337);
    sums.Add(samples, 337, 1000);
    for (const SeriesStatistics& s : {sums.Result(), viewer::ComputeStatistics(samples, 0, 999)}) {
      EXPECT_EQ(s.standardDeviation, 0.0);
      EXPECT_EQ(s.slope, 0.0);
      EXPECT_EQ(s.mean, value);
      EXPECT_EQ(s.rms, std::fabs(value));
    }
  }
}

TEST(SeriesSamples, EveryStoredRecordOfTheFieldsLog) {
  auto store = std::make_unique<telemetry::TelemetryStore>();
  const char* texts[] = {"12.5", "abc", "", " -3 "};
  // Four realtime records whose value text comes from texts[r - 1]; FillWod and FillHrd add three
  // and two records whose values follow r * k.
  FillRealtime(*store, 4, 9, [&](int r) { return std::string(texts[r - 1]); });
  FillWod(*store, 3);
  FillHrd(*store, 2);

  const SeriesSamples realtime =
      viewer::ReadSamples(*store, *FieldCatalogue::FindByName("PanelCurrentX"), Records);
  // Unreadable and empty texts become 0 rather than being dropped, and the surrounding spaces of "
  // -3 " do not stop it being read.
  EXPECT_EQ(realtime.values, (std::vector<double>{12.5, 0, 0, -3}));  // texts read as numbers
  // On the Records scale, a sample's key is its record number.
  EXPECT_EQ(realtime.keys, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(realtime.rows, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(realtime.keysAscend);
  // WOD "Battery Voltage" is element 19; HRD "Magnetometer +Y" element 11 (FillWod: r * k).
  EXPECT_EQ(viewer::ReadSamples(*store, *FieldCatalogue::FindByName("WOD:Battery Voltage"), Records)
                .values,
            (std::vector<double>{19, 38, 57}));
  EXPECT_EQ(viewer::ReadSamples(*store, *FieldCatalogue::FindByName("HRD:Magnetometer +Y"), Records)
                .values,
            (std::vector<double>{11, 22}));
  // Payload yields no samples at all.
  EXPECT_EQ(viewer::ReadSamples(*store, *FieldCatalogue::FindByName("Payload"), Records).Size(),
            0u);
}

TEST(SeriesSamples, OnTheTimeAxisInTimeOrderWithTheGapsBetweenPasses) {
  auto store = std::make_unique<telemetry::TelemetryStore>();
  // Two passes 95 minutes apart, a record written late and one without a time.
  const struct {
    const char* time;
    const char* value;
  } records[] = {{"2017-03-02 12:00:00", "1"}, {"2017-03-02 12:00:02", "3"},
                 {"2017-03-02 12:00:01", "2"}, {"not a time", "9"},
                 {"2017-03-02 13:35:00", "4"}, {"2017-03-02 13:35:01", "5"}};
  // Field 2 of each record holds its time text and field 9 the value that PanelCurrentX reads.
  int row = 0;
  for (const auto& r : records)
    store->WritableRealtime(++row).Assign(MarkerLine({{2, r.time}, {9, r.value}}));
  // The count is set by hand because the records are written directly, not through a fill helper.
  store->State().Count(telemetry::LogKind::Realtime) = row;

  const SeriesSamples samples = viewer::ReadSamples(
      *store, *FieldCatalogue::FindByName("PanelCurrentX"), viewer::KeyScale::Utc);
  // Rows come back sorted by time, so row 3 (12:00:02) follows row 2 (12:00:01); row 4, whose time
  // cannot be read, is left out.
  EXPECT_EQ(samples.rows, (std::vector<int>{1, 3, 2, 5, 6}));
  EXPECT_EQ(samples.values, (std::vector<double>{1, 2, 3, 4, 5}));
  const double start = 1488456000.0;  // 2017-03-02 12:00:00 UTC
  EXPECT_EQ(samples.keys,
            (std::vector<double>{start, start + 1, start + 2, start + 5700, start + 5701}));
  EXPECT_TRUE(samples.keysAscend);
  // The break at index 3 marks the first sample of the second pass. Steps are 1, 1, 5698 and 1, so
  // their median is 1.
  EXPECT_EQ(samples.breaks, (std::vector<size_t>{3}));
  EXPECT_EQ(samples.step, 1);  // the median step
  EXPECT_EQ(viewer::KeyText(start + 5700, viewer::KeyScale::Utc), "2017-03-02T13:35:00Z");
  // 5700 seconds is 95 minutes, shown as 1:35:00.
  EXPECT_EQ(viewer::KeySpanText(5700, viewer::KeyScale::Utc), "1:35:00");
}

// Key 2.4 is nearest key 2 (index 1) and 2.6 nearest key 3 (index 2). 5.2 finds key 5 at index 4
// even though key 7 comes before it, which a bisection would miss.
TEST(SeriesSamples, NearestSampleToAKey) {
  const SeriesSamples samples = Samples({1, 2, 3, 7, 5}, {10, 20, 30, 70, 50});
  EXPECT_EQ(viewer::NearestSample(samples, 2.4), 1u);
  EXPECT_EQ(viewer::NearestSample(samples, 2.6), 2u);
  EXPECT_EQ(viewer::NearestSample(samples, 5.2), 4u);  // keys need not ascend
  EXPECT_EQ(viewer::NearestSample(samples, -100), 0u);
  EXPECT_EQ(viewer::NearestSample(Samples({}, {}), 1), std::nullopt);

  // Ascending keys are bisected and give what the scan gives, ties to the first.
  SeriesSamples ascending = Samples({1, 2, 4, 4, 8}, {10, 20, 40, 41, 80});
  ascending.keysAscend = true;
  for (const double key : {-5.0, 1.0, 1.5, 2.9, 3.0, 3.1, 4.0, 6.0, 7.0, 100.0}) {
    SeriesSamples scanned = ascending;
    scanned.keysAscend = false;
    EXPECT_EQ(viewer::NearestSample(ascending, key), viewer::NearestSample(scanned, key)) << key;
  }
}

// SampleAt accepts a key only within half a step of a sample and never inside a break. With step
// 2, key 9 is exactly 1 from key 10 and is accepted, while 8.9 is rejected. Key 15 is 1 past 14,
// but 15.1 falls in the gap before index 3.
TEST(SeriesSamples, ACursorReadsAValueOnlyWhereTheSeriesHasOne) {
  // Two passes, the second 17 steps of 2 after the first: a gap between them.
  SeriesSamples passes = Samples({10, 12, 14, 48, 50, 52}, {1, 2, 3, 4, 5, 6});
  passes.keysAscend = true;
  passes.breaks = {3};
  passes.step = 2;
  // Steps of 1 and one wider step that is no gap: the line joins across it.
  SeriesSamples uneven = Samples({1, 2, 3, 7, 8}, {1, 2, 3, 7, 8});
  uneven.keysAscend = true;
  // Unordered keys are searched in full: 2.2 is nearest key 2 at index 2, and 5 is too far from
  // every key.
  const SeriesSamples unordered = Samples({3, 1, 2}, {30, 10, 20});
  const SeriesSamples none = Samples({}, {});
  const struct {
    const char* name;
    const SeriesSamples& samples;
    double key;
    std::optional<size_t> sample;
  } cases[] = {
      {"half a step before the first", passes, 9, 0},
      {"more than half a step before it", passes, 8.9, std::nullopt},
      {"within a pass", passes, 12.9, 1},
      {"half a step after a pass", passes, 15, 2},
      {"inside the gap", passes, 15.1, std::nullopt},
      {"the middle of the gap", passes, 31, std::nullopt},
      {"half a step before the next pass", passes, 47, 3},
      {"half a step after the last", passes, 53, 5},
      {"twenty minutes after the last", passes, 52 + 1200, std::nullopt},
      {"a wide step that is no gap", uneven, 5, 2},
      {"near a wide step's end", uneven, 5.5, 3},
      {"after the last", uneven, 8.6, std::nullopt},
      {"unordered keys, near one", unordered, 2.2, 2},
      {"unordered keys, far from all", unordered, 5, std::nullopt},
      {"no samples", none, 1, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(viewer::SampleAt(c.samples, c.key), c.sample) << c.name;
}

TEST(ChartKeys, RecordTimesAndDurations) {
  auto store = std::make_unique<telemetry::TelemetryStore>();
  // Two realtime records, so record 3 has no time.
  FillRealtime(*store, 2, 5, [](int r) { return std::to_string(r); });
  FillWod(*store, 1);  // labels "T1": no time
  const std::optional<double> first =
      viewer::RecordSeconds(*store, telemetry::LogKind::Realtime, 1);
  ASSERT_TRUE(first);
  // Record 1 is one second past the start time used in the time-axis test.
  EXPECT_EQ(*first, 1488456001.0);  // 2017-03-02 12:00:01 UTC
  EXPECT_EQ(viewer::RecordSeconds(*store, telemetry::LogKind::Realtime, 2), *first + 1);
  EXPECT_EQ(viewer::RecordSeconds(*store, telemetry::LogKind::Realtime, 3), std::nullopt);
  EXPECT_EQ(viewer::RecordSeconds(*store, telemetry::LogKind::Wod, 1), std::nullopt);

  const struct {
    double seconds;
    const char* text;
  } durations[] = {{12, "12 s"},      {-3, "-3 s"},        {80, "0:01:20"},
                   {3725, "1:02:05"}, {-3725, "-1:02:05"}, {NAN, ""}};
  for (const auto& d : durations) EXPECT_EQ(viewer::DurationText(d.seconds), d.text) << d.seconds;
}
