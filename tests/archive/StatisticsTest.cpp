// The archive's statistics and buckets over any range against a direct computation over the
// records themselves.
#include <algorithm>
#include <cmath>
#include <random>

#include "ArchiveFixture.h"
#include "StationSetsWriter.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/NumericValue.h"
#include "telemetry/Records.h"

namespace {

using telemetry::StatisticsFigures;

struct Record {
  double time;
  double value;
};

// Every frame's value of a real-time field, read from the kept lines as the charts read them.
std::vector<Record> FrameValues(archive::Archive& archive, const char* field) {
  const int column = telemetry::FieldCatalogue::FindByName(field)->element;
  std::vector<Record> records;
  auto frames = archive.Db().Prepare("SELECT time, line FROM frames WHERE time IS NOT NULL");
  telemetry::RealtimeRecord record;
  while (frames->Step()) {
    record.Assign(frames->Bytes(1));
    records.push_back({frames->Real(0), telemetry::NumericValue(record.Field(column))});
  }
  return records;
}

StatisticsFigures Direct(const std::vector<Record>& records, double from, double to) {
  telemetry::ExactStatistics sums;
  for (const Record& r : records) {
    if (r.time >= from && r.time <= to) sums.Add(r.time, r.value);
  }
  return sums.Figures();
}

bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The same figures to the last bit: both come from exact sums rounded once.
void ExpectFigures(const StatisticsFigures& actual, const StatisticsFigures& expected) {
  EXPECT_EQ(actual.count, expected.count);
  const std::pair<const char*, double StatisticsFigures::*> figures[] = {
      {"minimum", &StatisticsFigures::minimum},
      {"maximum", &StatisticsFigures::maximum},
      {"mean", &StatisticsFigures::mean},
      {"deviation", &StatisticsFigures::standardDeviation},
      {"rms", &StatisticsFigures::rms},
      {"slope", &StatisticsFigures::slope},
      {"first time", &StatisticsFigures::firstTime},
      {"last time", &StatisticsFigures::lastTime}};
  for (const auto& [name, figure] : figures) {
    EXPECT_TRUE(Same(actual.*figure, expected.*figure))
        << name << ": " << actual.*figure << " against " << expected.*figure;
  }
}

// A real-time log of frames with one field's value each.
std::string FieldLog(int column, const std::vector<std::pair<double, std::string>>& frames,
                     const std::string& payloadPrefix) {
  std::string log = std::string(kHeaderLine) + "\r\n";
  int n = 0;
  for (const auto& [offset, value] : frames) {
    log += MarkerLine({{0, "0"},
                       {2, TimeAt(offset)},
                       {column, value},
                       {68, payloadPrefix + std::to_string(++n)}}) +
           "\r\n";
  }
  return log;
}

int ColumnOf(const char* field) { return telemetry::FieldCatalogue::FindByName(field)->element; }

// Two stations' day sets, the second station's first (frames both heard move to the first
// station's earlier sighting and leave their buckets), and a lone pass of three minutes ten days
// after them.
class Statistics : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    samplegen::StationSetsOptions options;
    options.folder = folder.PathOf("logs");
    options.sets = 4;
    options.frameLines = 6000;
    options.passesPerDay = 6;
    std::vector<std::string> logs = samplegen::WriteStationSets(options);
    std::sort(logs.begin(), logs.end(), std::greater<>());
    archive = Open();
    QuietImport quiet;
    for (const std::string& log : logs) archive->ImportLogs({log}, {}, quiet);
    const auto span = archive->Span(telemetry::LogKind::Realtime);
    ASSERT_TRUE(span);
    first = span->first;
    last = span->second;
    std::vector<std::pair<double, std::string>> lone;
    for (int i = 0; i < 18; ++i) lone.push_back({i * 10.0, std::to_string(7000 + i * i)});
    lonePass = std::floor(last / 86400) * 86400 + 10 * 86400 + 7 * 3600 + 250 - kNoon;
    for (auto& [offset, value] : lone) offset += lonePass;
    archive->ImportLogs(
        {WriteIn(folder, "lone", "lone_rt.log", FieldLog(ColumnOf("BattVolt0"), lone, "ABCD"))}, {},
        quiet);
    lonePass += kNoon;
  }
  std::unique_ptr<archive::Archive> archive;
  double first = 0, last = 0;
  double lonePass = 0;  // its first frame's time
};

TEST_P(Statistics, OverAnyRangeEqualTheRecordsOfTheRange) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> within(first - 86400, last + 86400);
  std::vector<std::pair<double, double>> ranges = {
      {-INFINITY, INFINITY},
      {first, last},
      {first + 86400, first},             // ends before it starts
      {lonePass - 3600, lonePass - 1},    // nothing in it
      {lonePass - 100, lonePass + 1000},  // the lone pass alone
      {lonePass + 15, lonePass + 95},     // inside the lone pass's bucket
      {std::floor(first / 86400) * 86400, std::floor(first / 86400) * 86400 + 2 * 86400}};
  for (int i = 0; i < 40; ++i) {
    const double from = within(random);
    // From seconds to days, many starting and ending inside buckets.
    ranges.push_back(
        {from, from + std::exp(std::uniform_real_distribution<double>(0, 13)(random))});
  }
  // Ranges of whole buckets whose end is the start of another.
  for (double seconds : {600.0, 3600.0, 86400.0}) {
    const double start = std::ceil(first / seconds) * seconds;
    ranges.push_back({start, start + 3 * seconds});
  }
  for (const char* field : {"BattVolt0", "PanelVoltX", "DecodeFrequency"}) {
    SCOPED_TRACE(field);
    const std::vector<Record> records = FrameValues(*archive, field);
    for (const auto& [from, to] : ranges) {
      SCOPED_TRACE(testing::Message() << std::fixed << from << " to " << to);
      ExpectFigures(archive->Statistics(field, from, to), Direct(records, from, to));
    }
  }
  // WOD entries, as the archive's records give them.
  std::vector<Record> entries;
  for (const archive::Sample& s : archive->Records("WOD:Battery Temp", -INFINITY, INFINITY)) {
    entries.push_back({s.time, s.value});
  }
  ASSERT_FALSE(entries.empty());
  for (const auto& [from, to] : ranges) {
    ExpectFigures(archive->Statistics("WOD:Battery Temp", from, to), Direct(entries, from, to));
  }
  EXPECT_EQ(archive->Statistics("NoSuchField", -INFINITY, INFINITY).count, 0);
}

TEST_P(Statistics, BucketsHoldEveryFrameOfTheirRangeAtEveryLevel) {
  const std::vector<Record> records = FrameValues(*archive, "BattVolt0");
  std::mt19937 random(9);
  std::uniform_real_distribution<double> within(first - 3600, last + 3600);
  const int widths[] = {1000000, 300, 10};  // enough for each level, then fewer
  for (int i = 0; i < 30; ++i) {
    const double from = within(random);
    const double to = from + std::exp(std::uniform_real_distribution<double>(3, 13)(random));
    for (int width : widths) {
      const std::vector<archive::Bucket> buckets = archive->Buckets("BattVolt0", from, to, width);
      if (buckets.empty()) continue;
      const double seconds = buckets.front().seconds;
      SCOPED_TRACE(testing::Message() << std::fixed << from << " to " << to << ", " << seconds);
      // Every record whose bucket starts in [the start of from's bucket, to) is in its bucket.
      std::map<double, int64_t> expected;
      for (const Record& r : records) {
        const double start = std::floor(r.time / seconds) * seconds;
        if (start >= std::floor(from / seconds) * seconds && start < to) ++expected[start];
      }
      std::map<double, int64_t> kept;
      for (const archive::Bucket& b : buckets) kept[b.start] = b.count;
      EXPECT_EQ(kept, expected);
    }
  }
  // A view of part of the lone pass's bucket still shows that bucket and all its frames.
  const std::vector<archive::Bucket> lone =
      archive->Buckets("BattVolt0", lonePass + 100, lonePass + 130, 1000);
  ASSERT_EQ(lone.size(), 1u);
  EXPECT_EQ(lone[0].count, 18);
  EXPECT_EQ(lone[0].minimum, 7000);
  EXPECT_EQ(lone[0].maximum, 7000 + 17 * 17);
}

INSTANTIATE_TEST_SUITE_P(Backends, Statistics, kBackends,
                         [](const auto& info) { return BackendName(info.param); });

TEST_P(ArchiveTest, AConstantSeriesHasNoDeviationAtAll) {
  std::vector<std::pair<double, std::string>> frames;
  for (int i = 0; i < 900; ++i) frames.push_back({i * 431.7, "7588.8"});
  auto archive = Open();
  QuietImport quiet;
  archive->ImportLogs(
      {WriteIn(folder, "east", "pass_rt.log", FieldLog(ColumnOf("BattVolt0"), frames, "EE"))}, {},
      quiet);
  const double ranges[][2] = {{-INFINITY, INFINITY}, {kNoon + 1000, kNoon + 3e5}};
  for (const auto& [from, to] : ranges) {
    const StatisticsFigures f = archive->Statistics("BattVolt0", from, to);
    EXPECT_GT(f.count, 100);
    EXPECT_EQ(f.mean, 7588.8);
    EXPECT_EQ(f.standardDeviation, 0);
    EXPECT_EQ(f.slope, 0);
  }
}

// A frame heard earlier by another station moves to that sighting's time and line: when it was
// its old bucket's highest and lowest value, the bucket's extremes are found again.
TEST_P(ArchiveTest, AFrameThatLeavesABucketTakesItsExtremesAlong) {
  const int volt = ColumnOf("BattVolt0");
  const int panel = ColumnOf("PanelVoltX");
  const auto line = [&](double offset, const char* value, const std::string& payload) {
    return MarkerLine(
               {{0, "0"}, {2, TimeAt(offset)}, {volt, value}, {panel, value}, {68, payload}}) +
           "\r\n";
  };
  // 12:10:05 holds the extremes; west heard the same frame at 12:09:50, in the bucket before.
  const std::string east = std::string(kHeaderLine) + "\r\n" + line(605, "9999", "AA") +
                           line(630, "5", "BB") + line(900, "6", "CC");
  const std::string west = std::string(kHeaderLine) + "\r\n" + line(590, "-9999", "AA");
  auto archive = Open();
  QuietImport quiet;
  archive->ImportLogs({WriteIn(folder, "east", "pass_rt.log", east)}, {}, quiet);
  ASSERT_EQ(archive->Buckets("BattVolt0", kNoon + 600, kNoon + 1200, 1000).at(0).maximum, 9999);
  archive->ImportLogs({WriteIn(folder, "west", "pass_rt.log", west)}, {}, quiet);
  for (const char* field : {"BattVolt0", "PanelVoltX"}) {
    SCOPED_TRACE(field);
    const std::vector<archive::Bucket> tens = archive->Buckets(field, kNoon, kNoon + 1200, 1000);
    ASSERT_EQ(tens.size(), 2u);
    EXPECT_EQ(tens[0].maximum, -9999);
    EXPECT_EQ(tens[1].count, 2);
    EXPECT_EQ(tens[1].minimum, 5);
    EXPECT_EQ(tens[1].maximum, 6);
    const std::vector<archive::Bucket> hour = archive->Buckets(field, kNoon, kNoon + 1200, 1);
    ASSERT_EQ(hour.size(), 1u);
    EXPECT_EQ(hour[0].maximum, 6);
    ExpectFigures(archive->Statistics(field, kNoon + 600, kNoon + 1200),
                  Direct({{kNoon + 630, 5}, {kNoon + 900, 6}}, -INFINITY, INFINITY));
  }
}

}  // namespace
