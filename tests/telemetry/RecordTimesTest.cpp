/*
 * Tests how records get times and are put in time order. RecordTimes reads column 2 of each
 * real-time record, or the label of each WOD or HRD record, up to the kind's count, and gives NaN
 * where no time can be read. MedianStep takes the median of the positive steps between sorted
 * times. OrderByTime sorts the timed records, keeps equal times in record order, and leaves out
 * those without a time. It marks a break wherever a step exceeds three median steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "LogLines.h"
#include "telemetry/RecordTimes.h"

using telemetry::LogKind;
using telemetry::MedianStep;
using telemetry::OrderByTime;
using telemetry::RecordTimes;

namespace {

// NaN marks a record without a time.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
constexpr double kStart = 1488456250;  // 2017-03-02 12:04:10 UTC

}  // namespace

TEST(RecordTimes, EachRecordHasItsOwnTimeOrNone) {
  auto store = std::make_unique<telemetry::TelemetryStore>();
  store->WritableRealtime(1).Assign(MarkerLine({{2, "2017-03-02 12:04:10"}}));
  store->WritableRealtime(2).Assign(MarkerLine({{2, "garbage"}}));
  store->WritableRealtime(3).Assign("x,y");  // no column 2
  store->WritableRealtime(4).Assign(MarkerLine({{2, "2017-03-02 12:04:22"}}));
  // The counts are set by hand, so RecordTimes returns exactly that many entries for each kind.
  store->State().Count(telemetry::LogKind::Realtime) = 4;
  store->WritableLabel(telemetry::LogKind::Wod, 1) = "2017-03-02 12:05:10";
  store->WritableLabel(telemetry::LogKind::Wod, 2) = "";
  store->State().Count(telemetry::LogKind::Wod) = 2;
  store->WritableLabel(telemetry::LogKind::Hrd, 1) = "2017-03-02 12:04:14";
  store->State().Count(telemetry::LogKind::Hrd) = 1;

  const std::vector<double> realtime = RecordTimes(*store, LogKind::Realtime);
  ASSERT_EQ(realtime.size(), 4u);
  EXPECT_EQ(realtime[0], kStart);
  EXPECT_TRUE(std::isnan(realtime[1]));
  EXPECT_TRUE(std::isnan(realtime[2]));
  EXPECT_EQ(realtime[3], kStart + 12);
  const std::vector<double> wod = RecordTimes(*store, LogKind::Wod);
  ASSERT_EQ(wod.size(), 2u);
  EXPECT_EQ(wod[0], kStart + 60);
  EXPECT_TRUE(std::isnan(wod[1]));
  EXPECT_EQ(RecordTimes(*store, LogKind::Hrd), std::vector<double>{kStart + 4});
}

TEST(RecordTimes, MedianOfThePositiveSteps) {
  const struct {
    std::vector<double> sorted;
    double median;
  } cases[] = {
      {{}, 0},
      {{5}, 0},
      {{5, 5, 5}, 0},                     // no positive step
      {{0, 12, 24, 36}, 12},              // odd number of steps
      {{0, 10, 30}, 15},                  // even: the mean of the middle two
      {{0, 0, 0, 12, 24, 5724}, 12},      // repeated times do not pull the median to zero
      {{0, 0, 0, 0, 12, 24}, 12},         // more repeated times than positive steps
      {{0, 12, 24, 36, 5736, 5748}, 12},  // one gap among many steps
  };
  // Worked case {0, 10, 30}: the steps are 10 and 20, and their mean is 15. For {0, 0, 0, 12, 24,
  // 5724}, the steps 0, 0, 12, 12, 5700 keep only 12, 12, 5700, so the median is 12.
  for (const auto& c : cases) EXPECT_EQ(MedianStep(c.sorted), c.median);
}

TEST(RecordTimes, OrdersByTimeAndBreaksAtGapsOfMoreThanThreeMedianSteps) {
  const struct {
    const char* name;
    std::vector<double> times;
    std::vector<int> order;
    std::vector<size_t> breaks;
    int leftOut;
  } cases[] = {
      {"one pass", {0, 12, 24, 36}, {0, 1, 2, 3}, {}, 0},
      {"two passes 95 minutes apart", {0, 12, 24, 5724, 5736, 5748}, {0, 1, 2, 3, 4, 5}, {3}, 0},
      {"exactly three steps is no gap", {0, 12, 24, 60, 72}, {0, 1, 2, 3, 4}, {}, 0},
      {"just over three steps is one", {0, 12, 24, 60.5, 72.5}, {0, 1, 2, 3, 4}, {3}, 0},
      {"files read out of time order", {5724, 5736, 0, 12, 24}, {2, 3, 4, 0, 1}, {3}, 0},
      {"equal times keep record order", {12, 0, 12, 24}, {1, 0, 2, 3}, {}, 0},
      {"records without time are left out", {0, kNone, 12, kNone, 24}, {0, 2, 4}, {}, 2},
      {"no record with a time", {kNone, kNone}, {}, {}, 2},
      {"a single record", {7}, {0}, {}, 0},
  };
  for (const auto& c : cases) {
    // breaks holds the positions in order where a new run starts. For "exactly three", the steps
    // 12, 12, 36, 12 give median 12, and 36 is not above 36. With 60.5 the step is 36.5, so a
    // break falls at position 3.
    const telemetry::TimeOrder result = OrderByTime(c.times);
    EXPECT_EQ(result.order, c.order) << c.name;
    EXPECT_EQ(result.breaks, c.breaks) << c.name;
    EXPECT_EQ(result.leftOut, c.leftOut) << c.name;
  }
}
