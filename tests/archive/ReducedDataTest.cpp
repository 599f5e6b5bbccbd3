// Reduced data kept by the imports against a count of the records themselves.
#include <algorithm>
#include <cmath>

#include "ArchiveFixture.h"
#include "StationSetsWriter.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/NumericValue.h"
#include "telemetry/Records.h"

namespace {

using archive::Bucket;

// Bucket widths in seconds, indexed by level: 600 (ten minutes) for level 0, an hour for level 1
// and a day for level 2.
constexpr int64_t kLevels[] = {600, 3600, 86400};

// Running figures for one bucket; the extremes start at plus and minus infinity so the first value
// added replaces both.
struct Counted {
  int64_t count = 0;
  double minimum = INFINITY;
  double maximum = -INFINITY;
  double sum = 0;
};

// Every frame's value of a real-time field, counted into buckets of the given size.
std::map<int64_t, Counted> CountFrames(archive::Archive& archive, int column, int64_t seconds) {
  // A std::map keeps its keys in ascending order, which is the order ExpectBuckets needs when it
  // walks these alongside the archive's buckets.
  std::map<int64_t, Counted> buckets;
  auto frames = archive.Db().Prepare("SELECT time, line FROM frames WHERE time IS NOT NULL");
  telemetry::RealtimeRecord record;
  while (frames->Step()) {
    record.Assign(frames->Bytes(1));
    const double value = telemetry::NumericValue(record.Field(column));
    // The bucket start is the frame time floored to a multiple of the width: time 1000.5 with
    // width 600 gives floor(1.6675) = 1, so start 600. Flooring keeps negative times in the bucket
    // below them, so -10 goes to -600.
    Counted& b = buckets[static_cast<int64_t>(std::floor(frames->Real(0) / seconds)) * seconds];
    ++b.count;
    b.minimum = std::min(b.minimum, value);
    b.maximum = std::max(b.maximum, value);
    b.sum += value;
  }
  return buckets;
}

void ExpectBuckets(const std::vector<Bucket>& kept, const std::map<int64_t, Counted>& counted,
                   int64_t seconds) {
  // Checking the sizes first, and fatally, keeps the iterator from running past the end of
  // counted.
  ASSERT_EQ(kept.size(), counted.size()) << seconds << " s";
  auto it = counted.begin();
  for (const Bucket& b : kept) {
    SCOPED_TRACE(b.start);
    EXPECT_EQ(b.start, static_cast<double>(it->first));
    EXPECT_EQ(b.seconds, static_cast<double>(seconds));
    EXPECT_EQ(b.count, it->second.count);
    EXPECT_EQ(b.minimum, it->second.minimum);
    EXPECT_EQ(b.maximum, it->second.maximum);
    // The mean is checked with a relative tolerance plus an absolute one, so the check still works
    // for means near zero.
    EXPECT_NEAR(b.mean, it->second.sum / it->second.count, 1e-9 * std::fabs(b.mean) + 1e-9);
    ++it;
  }
}

class ReducedData : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    // When the base set-up failed or skipped the test, nothing is written or imported.
    if (HasFatalFailure() || IsSkipped()) return;
    samplegen::StationSetsOptions options;
    options.folder = folder.PathOf("logs");
    options.sets = 4;
    options.frameLines = 6000;
    options.passesPerDay = 6;
    logs = samplegen::WriteStationSets(options);
    // The second station first: every frame both heard moves to the first station's earlier
    // time and line when its log comes, so its first record leaves the buckets again.
    std::sort(logs.begin(), logs.end(), std::greater<>());
    archive = Open();
    QuietImport quiet;
    // One log per call, so each station's log arrives in its own import in the sorted order.
    for (const std::string& log : logs) archive->ImportLogs({log}, {}, quiet);
  }
  std::vector<std::string> logs;
  std::unique_ptr<archive::Archive> archive;
};

TEST_P(ReducedData, RealtimeBucketsAtEveryLevelEqualACountOfTheFrames) {
  // CountFrames counts every frame, not only those in [from, to], so this test holds only while
  // all generated frames fall within these three days on either side of kNoon.
  const double from = kNoon - 3 * 86400;
  const double to = kNoon + 3 * 86400;
  for (const char* field : {"PanelVoltX", "BattVolt0", "DecodeFrequency", "RfRXRSSI"}) {
    SCOPED_TRACE(field);
    const int column = telemetry::FieldCatalogue::FindByName(field)->element;
    // Enough buckets for the finest level, then fewer: the level follows.
    const int widths[] = {1000000, 200, 10};
    // Each width in widths is checked against the bucket size of the same index in kLevels.
    for (size_t level = 0; level < 3; ++level) {
      const std::vector<Bucket> kept = archive->Buckets(field, from, to, widths[level]);
      ExpectBuckets(kept, CountFrames(*archive, column, kLevels[level]), kLevels[level]);
    }
  }
}

TEST_P(ReducedData, OrbitBucketsCountEachEntryOnce) {
  // Both stations wrote the same entries: the buckets hold each once.
  const std::vector<Bucket> days = archive->Buckets("WOD:Battery Temp", 0, 2e9, 100000);
  ASSERT_FALSE(days.empty());
  int64_t entries = 0;
  // If an entry heard by both stations were kept twice, this sum would exceed the archive's WOD
  // total.
  for (const Bucket& b : days) entries += b.count;
  EXPECT_EQ(entries, archive->Totals().wodEntries);
  const std::vector<archive::Sample> records = archive->Records("WOD:Battery Temp", 0, 2e9);
  ASSERT_EQ(static_cast<int64_t>(records.size()), entries);
  // The first count records are the first bucket's entries only if Records returns entries in time
  // order.
  EXPECT_EQ(
      days.front().minimum,
      std::min_element(records.begin(), records.begin() + days.front().count, [](auto& a, auto& b) {
        return a.value < b.value;
      })->value);
}

TEST_P(ReducedData, ABucketWithoutFramesIsAGapAndRecordsFollowThePass) {
  const std::vector<archive::Pass> passes = archive->Passes();
  ASSERT_GE(passes.size(), 2u);
  const std::vector<Bucket> finest =
      archive->Buckets("PanelVoltX", passes[0].start, passes[1].end, 1000000);
  ASSERT_FALSE(finest.empty());
  EXPECT_EQ(finest.front().seconds, 600);
  for (const Bucket& b : finest) {
    EXPECT_GT(b.count, 0);
    // None between the two passes.
    EXPECT_FALSE(b.start >= passes[0].end && b.start + b.seconds <= passes[1].start);
  }
  const std::vector<archive::Sample> records =
      archive->Records("PanelVoltX", passes[0].start, passes[0].end);
  EXPECT_EQ(static_cast<int64_t>(records.size()), passes[0].frames);
  EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                             [](auto& a, auto& b) { return a.time < b.time; }));
  // FrameLines over the pass must give one line per record.
  EXPECT_EQ(archive->FrameLines(passes[0].start, passes[0].end).size(), records.size());
}

TEST_P(ReducedData, UnknownSeriesAndEmptyRangesGiveNothing) {
  EXPECT_TRUE(archive->Buckets("NoSuchField", 0, 2e9, 100).empty());
  EXPECT_TRUE(archive->Buckets("Payload", 0, 2e9, 100).empty());  // never charted
  // A range that ends before it starts gives no buckets.
  EXPECT_TRUE(archive->Buckets("PanelVoltX", 2e9, 0, 100).empty());
  EXPECT_TRUE(archive->Records("NoSuchField", 0, 2e9).empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, ReducedData, kBackends,
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
