#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "RealtimeRows.h"
#include "StoreFilling.h"
#include "channels/ChannelSet.h"
#include "channels/ChannelValues.h"
#include "channels/StoreInputs.h"

using channels::ChannelSet;
using channels::ChannelValues;
using channels::StoreInputs;
using telemetry::LogKind;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool SameValues(std::span<const double> a, std::span<const double> b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  }
  return true;
}

// Random records: now and then an empty value, a repeated time or a time that cannot be read.
std::vector<RealtimeRow> RandomRows(int count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(-500, 500);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<RealtimeRow> rows;
  int second = 0;
  for (int i = 0; i < count; ++i) {
    second += percent(random) < 5 ? 0 : 1 + percent(random) % 3;
    char time[40];
    std::snprintf(time, sizeof time, "2017-03-%02d %02d:%02d:%02d", 2 + second / 86400,
                  second / 3600 % 24, second / 60 % 60, second % 60);
    rows.push_back({percent(random) < 3 ? "bad time" : time,
                    percent(random) < 4 ? "" : std::to_string(value(random) / 4.0),
                    percent(random) < 4 ? " " : std::to_string(value(random))});
  }
  return rows;
}

ChannelSet SteppingChannels() {
  ChannelSet set;
  EXPECT_TRUE(set.Add({"Step", "mV", "delta(PanelVoltX)"}).empty());
  EXPECT_TRUE(set.Add({"Mixed", "", "rate(PanelCurrentX) + delta(delta(PanelVoltX))"}).empty());
  EXPECT_TRUE(set.Add({"OnStep", "", "delta(Step) * 2 + poly(PanelCurrentX, 1, 0.5)"}).empty());
  return set;
}

}  // namespace

// Records are evaluated in bulk in several threads and in runs of a fixed length; pieces of any
// size, on or across the runs' seams, give the values of one whole evaluation.
TEST(ChannelValues, PiecesGiveTheWholeEvaluation) {
  constexpr int kRecords = 40000;
  auto store = std::make_unique<telemetry::TelemetryStore>(kRecords);
  const std::vector<RealtimeRow> rows = RandomRows(kRecords, 7);
  FillRows(*store, rows);
  const StoreInputs inputs(*store);
  const ChannelSet set = SteppingChannels();

  ChannelValues whole(set);
  whole.Update(inputs, LogKind::Realtime, 1, kRecords);
  // delta against a plain sequential difference
  for (int slot = 2; slot <= kRecords; ++slot) {
    const RealtimeRow& now = rows[static_cast<size_t>(slot - 1)];
    const RealtimeRow& before = rows[static_cast<size_t>(slot - 2)];
    const double expected = now.voltX.empty() || before.voltX.empty()
                                ? kNaN
                                : std::stod(now.voltX) - std::stod(before.voltX);
    const double value = whole.Of(0)[static_cast<size_t>(slot - 1)];
    ASSERT_TRUE(value == expected || (std::isnan(value) && std::isnan(expected))) << slot;
  }

  std::mt19937 random(11);
  for (const int largestPiece : {3, 700, 20000}) {
    ChannelValues pieces(set);
    std::uniform_int_distribution<int> size(1, largestPiece);
    for (int first = 1; first <= kRecords;) {
      const int last = std::min(kRecords, first + size(random) - 1);
      pieces.Update(inputs, LogKind::Realtime, first, last);
      first = last + 1;
    }
    for (size_t channel = 0; channel < set.Size(); ++channel) {
      EXPECT_TRUE(SameValues(pieces.Of(channel), whole.Of(channel)))
          << set.Channels()[channel].definition.name << " in pieces up to " << largestPiece;
    }
  }
}

TEST(ChannelValues, DeltaAndRateOfTheFirstNewRecordUseTheLastOldOne) {
  telemetry::TelemetryStore store(10);
  FillRows(store, {{"2017-03-02 12:00:00", "1", "0"}, {"2017-03-02 12:00:02", "4", "0"}});
  ChannelSet set;
  ASSERT_TRUE(set.Add({"D", "", "delta(PanelVoltX)"}).empty());
  ASSERT_TRUE(set.Add({"R", "", "rate(PanelVoltX)"}).empty());
  ASSERT_TRUE(set.Add({"DD", "", "delta(delta(PanelVoltX))"}).empty());
  ASSERT_TRUE(set.Add({"DOfD", "", "delta(D)"}).empty());
  ChannelValues values(set);
  values.Update(StoreInputs(store), LogKind::Realtime, 1, 2);

  FillRows(store, {{"2017-03-02 12:00:06", "9", "0"}}, 3);
  values.Update(StoreInputs(store), LogKind::Realtime, 3, 3);
  ASSERT_EQ(values.Of(0).size(), 3u);
  EXPECT_EQ(values.Of(0)[2], 5);
  EXPECT_EQ(values.Of(1)[2], 1.25);
  EXPECT_EQ(values.Of(2)[2], 2);
  EXPECT_EQ(values.Of(3)[2], 2);
  EXPECT_TRUE(std::isnan(values.Of(2)[1]));  // nothing two records back from record 2
}

TEST(ChannelValues, RewrittenAndShrunkLogs) {
  constexpr int kRecords = 300;
  telemetry::TelemetryStore store(kRecords);
  FillRows(store, RandomRows(kRecords, 3));
  const ChannelSet set = SteppingChannels();
  ChannelValues values(set);
  values.Update(StoreInputs(store), LogKind::Realtime, 1, kRecords);

  // Records from 120 on take other values: computing from there gives what a fresh computation
  // gives.
  FillRows(store, RandomRows(kRecords - 119, 4), 120);
  values.Update(StoreInputs(store), LogKind::Realtime, 120, kRecords);
  ChannelValues fresh(set);
  fresh.Update(StoreInputs(store), LogKind::Realtime, 1, kRecords);
  for (size_t channel = 0; channel < set.Size(); ++channel) {
    EXPECT_TRUE(SameValues(values.Of(channel), fresh.Of(channel))) << channel;
  }

  // The log now ends at record 50.
  values.Update(StoreInputs(store), LogKind::Realtime, 51, 50);
  EXPECT_EQ(values.Of(0).size(), 50u);
  EXPECT_TRUE(SameValues(values.Of(2), fresh.Of(2).first(50)));
}

// A full table that drops its oldest records for new ones, and a log read again from its start,
// change every slot: the values computed from slot 1 are those of one whole evaluation, with
// nothing kept from the records before (delta and rate of slot 1 have no record before it).
TEST(ChannelValues, DropAtTheFrontAndReadAgainGiveTheWholeEvaluation) {
  constexpr int kCapacity = 5000;  // more than one run of records
  telemetry::TelemetryStore store(kCapacity);
  FillRows(store, RandomRows(kCapacity, 5));
  const ChannelSet set = SteppingChannels();
  ChannelValues values(set);
  values.Update(StoreInputs(store), LogKind::Realtime, 1, kCapacity);

  const auto expectWhole = [&](const char* after) {
    const int stored = store.StoredCount(LogKind::Realtime);
    ChannelValues whole(set);
    whole.Update(StoreInputs(store), LogKind::Realtime, 1, stored);
    for (size_t channel = 0; channel < set.Size(); ++channel) {
      EXPECT_TRUE(SameValues(values.Of(channel), whole.Of(channel)))
          << set.Channels()[channel].definition.name << " after " << after;
    }
  };
  telemetry::ReaderState& state = store.State();
  for (const int dropped : {1, 700, 4500}) {
    store.DropOldest(LogKind::Realtime, dropped);
    state.Dropped(LogKind::Realtime) += dropped;
    state.Count(LogKind::Realtime) += dropped;
    FillRows(store, RandomRows(dropped, static_cast<uint32_t>(dropped)), kCapacity - dropped + 1);
    values.Update(StoreInputs(store), LogKind::Realtime, 1, kCapacity);
    expectWhole(("a drop of " + std::to_string(dropped)).c_str());
  }

  for (const int records : {kCapacity, 1200, 4800}) {
    state.ResetCounts();
    FillRows(store, RandomRows(records, static_cast<uint32_t>(records)));
    values.Update(StoreInputs(store), LogKind::Realtime, 1, records);
    expectWhole(("a read again of " + std::to_string(records)).c_str());
  }
}

TEST(ChannelValues, EachLogKeepsItsOwnChannels) {
  telemetry::TelemetryStore store(20);
  FillWod(store, 20);
  FillRows(store, {{"2017-03-02 12:00:00", "10", "3"}});
  ChannelSet set;
  ASSERT_TRUE(set.Add({"Hot", "C", "[WOD:Battery Temp] * 2"}).empty());
  ASSERT_TRUE(set.Add({"P", "", "PanelVoltX * PanelCurrentX"}).empty());
  ChannelValues values(set);
  values.Update(StoreInputs(store), LogKind::Wod, 1, 20);
  EXPECT_EQ(values.Of(0).size(), 20u);
  EXPECT_EQ(values.Of(0)[4], store.Wod(5).Values[17] * 2);
  EXPECT_TRUE(values.Of(1).empty());

  values.Update(StoreInputs(store), LogKind::Realtime, 1, 1);
  EXPECT_EQ(values.Of(1)[0], 30);
  EXPECT_EQ(values.Of(0).size(), 20u);

  // A channel added later is computed on its own.
  ASSERT_TRUE(set.Add({"Hotter", "C", "Hot + 1"}).empty());
  values.Compute(StoreInputs(store), 2, 1, 20);
  EXPECT_EQ(values.Of(2)[4], values.Of(0)[4] + 1);
}

// A run of records evaluated from Lookback records earlier gives each record of the run its
// whole evaluation's value, through the channels it reads; for a plain chain of deltas one record
// fewer does not.
TEST(ChannelValues, ARunBegunLookbackRecordsEarlyGivesTheWholeValues) {
  const ChannelSet set = SteppingChannels();
  EXPECT_EQ(set.Lookback(0), 1u);  // delta
  EXPECT_EQ(set.Lookback(1), 3u);  // rate, and delta of delta: at most as far as both together
  EXPECT_EQ(set.Lookback(2), 2u);  // delta of Step, itself a delta
  const std::vector<RealtimeRow> rows = RandomRows(400, 5);
  telemetry::TelemetryStore whole(1000);
  FillRows(whole, rows);
  ChannelValues wholeValues(set);
  wholeValues.Update(StoreInputs(whole), LogKind::Realtime, 1, 400);
  for (size_t channel = 0; channel < set.Size(); ++channel) {
    for (const int early : {0, 1}) {
      const int begin = 200 - static_cast<int>(set.Lookback(channel)) + early;
      telemetry::TelemetryStore part(1000);
      FillRows(part, {rows.begin() + begin, rows.end()});
      ChannelValues partValues(set);
      partValues.Update(StoreInputs(part), LogKind::Realtime, 1, 400 - begin);
      const bool same = SameValues(partValues.Of(channel).subspan(200 - begin),
                                   wholeValues.Of(channel).subspan(200));
      if (early == 0) {
        EXPECT_TRUE(same) << channel;
      } else if (channel != 1) {
        EXPECT_FALSE(same) << channel;
      }
    }
  }
}
