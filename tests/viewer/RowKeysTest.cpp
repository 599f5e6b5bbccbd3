#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "viewer/PictureTitle.h"
#include "viewer/RowKeys.h"

using viewer::KeySpan;
using viewer::RowKeys;

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
constexpr double kStart = 1488456250;  // 2017-03-02 12:04:10 UTC

// Two passes of three records 12 s apart, 95 minutes between them, read in this order, and one
// record whose time could not be read.
RowKeys TwoPasses() {
  return RowKeys::Times(
      {kStart + 5700, kStart + 5712, kStart + 5724, kStart, kStart + 12, kNone, kStart + 24});
}

std::vector<double> Keys(const QVector<double>& keys) { return {keys.begin(), keys.end()}; }

}  // namespace

TEST(RowKeys, CategoriesStandAtTheirNumbers) {
  const RowKeys keys = RowKeys::Categories(3);
  EXPECT_FALSE(keys.OnTime());
  EXPECT_EQ(keys.KeyOf(2), 2.0);
  EXPECT_EQ(keys.Step(), 1.0);
  EXPECT_EQ(keys.Extent(), (KeySpan{0.5, 3.5}));
  QVector<double> k, v;
  keys.Series(std::vector<double>{7, 8, 9}, true, k, v);
  EXPECT_EQ(Keys(k), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Keys(v), (std::vector<double>{7, 8, 9}));
  EXPECT_EQ(keys.RowNear(2.4, 0.5), 2);
  EXPECT_EQ(keys.RowsIn({1.5, 3.5}), (std::vector<int>{2, 3}));
  EXPECT_FALSE(RowKeys::Categories(0).Extent().has_value());
}

TEST(RowKeys, RecordsStandAtTheirTimesAndALineBreaksBetweenPasses) {
  const RowKeys keys = TwoPasses();
  EXPECT_TRUE(keys.OnTime());
  EXPECT_EQ(keys.Step(), 12.0);
  EXPECT_EQ(keys.LeftOut(), 1);
  EXPECT_TRUE(std::isnan(keys.KeyOf(6)));
  EXPECT_EQ(keys.Extent(), (KeySpan{kStart - 6, kStart + 5730}));

  const std::vector<double> values{1, 2, 3, 4, 5, 6, 7};
  QVector<double> k, v;
  keys.Series(values, true, k, v);
  ASSERT_EQ(k.size(), 7);  // six records and one break
  EXPECT_EQ(Keys(k), (std::vector<double>{kStart, kStart + 12, kStart + 24, kStart + 2862,
                                          kStart + 5700, kStart + 5712, kStart + 5724}));
  EXPECT_EQ(v[0], 4);  // by time: the fourth row first
  EXPECT_TRUE(std::isnan(v[3]));
  EXPECT_EQ(v[4], 1);
  keys.Series(values, false, k, v);
  EXPECT_EQ(k.size(), 6);  // bars need no break

  // Rows picked out come in time order, joined to the one before where they are neighbours.
  const std::vector<RowKeys::KeyedRow> picked = keys.InKeyOrder({2, 6, 1, 4, 5});
  ASSERT_EQ(picked.size(), 4u);  // row 6 has no time
  EXPECT_EQ(picked[0].row, 4);
  EXPECT_FALSE(picked[0].joinsPrevious);
  EXPECT_EQ(picked[1].row, 5);
  EXPECT_TRUE(picked[1].joinsPrevious);
  EXPECT_EQ(picked[2].row, 1);
  EXPECT_FALSE(picked[2].joinsPrevious);  // row 7 lies between, and a gap
  EXPECT_EQ(picked[3].row, 2);
  EXPECT_TRUE(picked[3].joinsPrevious);

  // Marked as a line: stretches of neighbours join, a row alone is a dot.
  const RowKeys::MarkPoints points = keys.MarkPointsOf({4, 5, 7, 2}, values, true);
  EXPECT_EQ(Keys(points.lineKeys), (std::vector<double>{kStart, kStart + 12, kStart + 24}));
  EXPECT_EQ(Keys(points.dotKeys), (std::vector<double>{kStart + 5712}));
  EXPECT_EQ(Keys(points.dotValues), (std::vector<double>{2}));
  EXPECT_EQ(keys.MarkPointsOf({4, 5, 7, 2}, values, false).dotKeys.size(), 4);
  const RowKeys::MarkPoints passes = keys.MarkPointsOf({4, 5, 1, 2}, values, true);
  EXPECT_EQ(Keys(passes.lineKeys), (std::vector<double>{kStart, kStart + 12, kStart + 2856,
                                                        kStart + 5700, kStart + 5712}));
  EXPECT_TRUE(std::isnan(passes.lineValues[2]));  // the stretches of two passes stay apart
  EXPECT_TRUE(passes.dotKeys.isEmpty());

  // Pointing finds the nearest record within reach, never one of the other pass.
  EXPECT_EQ(keys.RowNear(kStart + 13, 6), 5);
  EXPECT_EQ(keys.RowNear(kStart + 2862, 6), 0);
  EXPECT_EQ(keys.RowNear(kStart - 100, 6), 0);
  EXPECT_EQ(keys.RowsIn({kStart + 10, kStart + 5705}), (std::vector<int>{5, 7, 1}));
}

TEST(RowKeys, FlaggedRowsJoinIntoSpansThatStopAtGaps) {
  const RowKeys keys = TwoPasses();
  // Rows 7 (last of the first pass) and 1, 2 (first of the second) flagged: a gap between them.
  const std::vector<char> flags{1, 1, 0, 0, 0, 1, 1};
  EXPECT_EQ(keys.FlaggedSpans(flags),
            (std::vector<KeySpan>{{kStart + 18, kStart + 30}, {kStart + 5694, kStart + 5718}}));
  const RowKeys categories = RowKeys::Categories(6);
  EXPECT_EQ(categories.FlaggedSpans({0, 1, 1, 0, 1, 0}),
            (std::vector<KeySpan>{{1.5, 3.5}, {4.5, 5.5}}));
  EXPECT_TRUE(categories.FlaggedSpans({}).empty());
}

TEST(PictureTitle, NamesTheFieldTheFilesAndTheUtcSpan) {
  EXPECT_EQ(
      viewer::PictureTitle("PanelVoltX (mV)", {"pass_rt.log"},
                           std::vector<double>{kStart + 12, kNone, kStart}),
      QString::fromUtf8("PanelVoltX (mV)   pass_rt.log   2017-03-02 12:04:10 – 12:04:22 UTC"));
  EXPECT_EQ(viewer::UtcSpan(std::vector<double>{kStart, kStart + 86400}),
            QString::fromUtf8("2017-03-02 12:04:10 – 2017-03-03 12:04:10 UTC"));
  EXPECT_EQ(viewer::UtcSpan(std::vector<double>{kNone}), "no readable UTC time");
}
