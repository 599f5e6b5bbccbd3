// Computed channels kept by the archive against the same channels evaluated over the archive's
// records as the tables of one log set.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>

#include "ArchiveFixture.h"
#include "StationSetsWriter.h"
#include "archive/PassTables.h"
#include "channels/ChannelValues.h"
#include "channels/StoreInputs.h"
#include "telemetry/RecordTimes.h"

namespace {

using channels::ChannelDefinition;

// StepRate reads VoltStep, so VoltStep must be added first; the tests add these channels in list
// order. Warm reads a WOD field, so its records follow the WOD log. kDefinitions[1] is VoltStep.
const std::vector<ChannelDefinition> kDefinitions = {
    {"PowerX", "mW", "PanelVoltX * PanelCurrentX / 1000"},
    {"VoltStep", "mV", "delta(BattVolt0)"},
    {"StepRate", "mV/s", "rate(VoltStep)"},  // looks two records back through VoltStep
    {"Warm", "", "[WOD:Battery Temp] > 15"},
};

// One channel record: its time and its value, which may be NaN.
struct Record {
  double time;
  double value;
};

// Every channel over every record of the archive, in its order, as a log set's tables give them.
std::map<std::string, std::vector<Record>> Evaluated(archive::Archive& archive) {
  // Builds the channel set, failing the test for any rejected definition, and evaluates each
  // channel over records 1 to StoredCount of its log. It pairs each value with RecordTimes by
  // index. The map is keyed by channel name.
  const telemetry::TelemetryStore tables =
      archive::TablesOfSpan(archive, -INFINITY, INFINITY, 1000000);
  channels::ChannelSet set;
  for (const ChannelDefinition& definition : kDefinitions) EXPECT_TRUE(set.Add(definition).empty());
  channels::ChannelValues values(set);
  const channels::StoreInputs inputs(tables);
  std::map<std::string, std::vector<Record>> records;
  for (size_t k = 0; k < set.Size(); ++k) {
    const telemetry::LogKind log = set.Channels()[k].log;
    values.Update(inputs, log, 1, tables.StoredCount(log));
    const std::vector<double> times = telemetry::RecordTimes(tables, log);
    std::vector<Record>& list = records[set.Channels()[k].definition.name];
    for (size_t i = 0; i < times.size(); ++i) list.push_back({times[i], values.Of(k)[i]});
  }
  return records;
}

// NaN never equals NaN, so two NaNs count as the same here.
bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Both ends of the range are inclusive. Every record in range is added, NaN values too, leaving
// their handling to ExactStatistics.
telemetry::StatisticsFigures Direct(const std::vector<Record>& records, double from, double to) {
  telemetry::ExactStatistics sums;
  for (const Record& r : records) {
    if (r.time >= from && r.time <= to) sums.Add(r.time, r.value);
  }
  return sums.Figures();
}

// The count must match exactly, and each figure is reached through a member pointer and compared
// with Same.
void ExpectSameStatistics(const telemetry::StatisticsFigures& a,
                          const telemetry::StatisticsFigures& b) {
  EXPECT_EQ(a.count, b.count);
  for (auto figure :
       {&telemetry::StatisticsFigures::minimum, &telemetry::StatisticsFigures::maximum,
        &telemetry::StatisticsFigures::mean, &telemetry::StatisticsFigures::standardDeviation,
        &telemetry::StatisticsFigures::slope, &telemetry::StatisticsFigures::firstTime,
        &telemetry::StatisticsFigures::lastTime}) {
    EXPECT_TRUE(Same(a.*figure, b.*figure)) << a.*figure << " against " << b.*figure;
  }
}

// Records, buckets at every level and statistics over ranges, against the evaluation.
void ExpectChannelsOfTheRecords(archive::Archive& archive, bool derived) {
  const auto evaluated = Evaluated(archive);
  // A fixed seed, so the random ranges repeat from run to run.
  std::mt19937 random(3);
  for (const auto& [name, records] : evaluated) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(records.empty());
    const std::vector<archive::Sample> kept = archive.Records(name, -INFINITY, INFINITY);
    ASSERT_EQ(kept.size(), records.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      ASSERT_EQ(kept[i].time, records[i].time) << i;
      ASSERT_TRUE(Same(kept[i].value, records[i].value)) << i << ": " << kept[i].value;
    }
    const double first = records.front().time, last = records.back().time;
    // First the whole span, then 12 ranges that start between an hour before the first record and
    // the last record. Their lengths are e^2 to e^12 seconds, about 7 s to 45 hours.
    std::vector<std::pair<double, double>> ranges = {{-INFINITY, INFINITY}};
    for (int i = 0; i < 12; ++i) {
      const double from = std::uniform_real_distribution<double>(first - 3600, last)(random);
      ranges.push_back(
          {from, from + std::exp(std::uniform_real_distribution<double>(2, 12)(random))});
    }
    for (const auto& [from, to] : ranges) {
      SCOPED_TRACE(testing::Message() << std::fixed << from << " to " << to);
      ExpectSameStatistics(archive.Statistics(name, from, to), Direct(records, from, to));
    }
    // Buckets are checked only once the channel is derived.
    if (!derived) continue;
    // Expected buckets start at floor(time / width) * width: noon + 725 s at width 600 falls in
    // the bucket starting at noon + 600. NaN values are skipped. Each bucket's count starts at 0
    // and is then incremented, so its first record counts once.
    for (const double seconds : {600.0, 3600.0, 86400.0}) {
      std::map<double, std::tuple<int64_t, double, double>> expected;
      for (const Record& r : records) {
        if (std::isnan(r.value)) continue;
        auto [at, added] =
            expected.try_emplace(std::floor(r.time / seconds) * seconds, 0, r.value, r.value);
        auto& [count, minimum, maximum] = at->second;
        ++count;
        minimum = std::min(minimum, r.value);
        maximum = std::max(maximum, r.value);
      }
      std::map<double, std::tuple<int64_t, double, double>> buckets;
      for (const archive::Bucket& b :
           archive.Buckets(name, first - seconds, last + seconds,
                           static_cast<int>((last - first) / seconds) + 3)) {
        EXPECT_EQ(b.seconds, seconds);
        buckets[b.start] = {b.count, b.minimum, b.maximum};
      }
      EXPECT_EQ(buckets, expected) << seconds << " s";
    }
  }
}

// Station sets imported in two halves around the channels' addition: the first half's records
// are derived by the pass, the second half's by the imports (frames heard by both stations move
// to the earlier sighting, records land between others and change the delta after them).
class Channels : public ArchiveTest {
 protected:
  // Returns early when the base setup failed or skipped. The generated logs are sorted in
  // descending path order before any import.
  void SetUp() override {
    ArchiveTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    samplegen::StationSetsOptions options;
    options.folder = folder.PathOf("logs");
    options.sets = 4;
    options.frameLines = 5000;
    options.passesPerDay = 6;
    logs = samplegen::WriteStationSets(options);
    std::sort(logs.begin(), logs.end(), std::greater<>());
    archive = Open();
  }
  // Half 0 takes the even indices and half 1 the odd ones. Each log is imported on its own.
  void ImportHalf(size_t half) {
    QuietImport quiet;
    for (size_t i = half; i < logs.size(); i += 2) archive->ImportLogs({logs[i]}, {}, quiet);
  }
  std::vector<std::string> logs;
  std::unique_ptr<archive::Archive> archive;
};

// Channels added after the first half are derived at once. The second half's import must then keep
// them equal to the evaluation.
TEST_P(Channels, DerivedAndImportedEqualTheChannelsOverTheRecords) {
  ImportHalf(0);
  for (const ChannelDefinition& definition : kDefinitions) {
    ASSERT_TRUE(archive->AddChannel(definition).empty()) << definition.name;
  }
  for (const archive::ArchiveChannel& channel : archive->Channels()) EXPECT_TRUE(channel.derived);
  ExpectChannelsOfTheRecords(*archive, true);
  ImportHalf(1);
  ExpectChannelsOfTheRecords(*archive, true);
  const std::optional<archive::SeriesDescription> step = archive->Describe("VoltStep");
  ASSERT_TRUE(step);
  EXPECT_TRUE(step->channel);
  EXPECT_EQ(step->unit, "mV");
  EXPECT_EQ(archive->Describe("Warm")->log, telemetry::LogKind::Wod);
}

// The callback sets stop at its first report, so derivation halts once, with progress strictly
// between 0 and 1, and the channel stays underived. DeriveChannels then resumes with progress that
// never decreases and ends at 1, and the statistics stay unchanged.
TEST_P(Channels, AStoppedDerivationAnswersWholeAndGoesOnWhereItStopped) {
  ImportHalf(0);
  ImportHalf(1);
  std::atomic<bool> stop = false;
  std::vector<double> progress;
  EXPECT_TRUE(archive
                  ->AddChannel(
                      kDefinitions[1],
                      [&](double done) {
                        progress.push_back(done);
                        stop = true;  // after the first day
                      },
                      &stop)
                  .empty());
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_GT(progress[0], 0);
  EXPECT_LT(progress[0], 1);
  ASSERT_EQ(archive->Channels().size(), 1u);
  EXPECT_FALSE(archive->Channels()[0].derived);
  // Records and statistics do not wait for the derivation.
  const std::vector<Record> records = Evaluated(*archive)["VoltStep"];
  const telemetry::StatisticsFigures whole = archive->Statistics("VoltStep", -INFINITY, INFINITY);
  ExpectSameStatistics(whole, Direct(records, -INFINITY, INFINITY));
  stop = false;
  progress.clear();
  EXPECT_TRUE(archive->DeriveChannels([&](double done) { progress.push_back(done); }, &stop));
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 1);
  EXPECT_TRUE(archive->Channels()[0].derived);
  ExpectSameStatistics(archive->Statistics("VoltStep", -INFINITY, INFINITY), whole);
}

// Each rejected AddChannel returns faults and adds nothing. Removing VoltStep while StepRate reads
// it throws a DatabaseError naming StepRate, so StepRate goes first. Afterwards, every
// channel_buckets row belongs to a channel that is left.
TEST_P(Channels, AreCheckedAddedOnceAndRemovedWhenNoneReadsThem) {
  ImportHalf(0);
  for (const ChannelDefinition& definition : kDefinitions) archive->AddChannel(definition);
  const std::vector<channels::ChannelFault> faults[] = {
      archive->AddChannel({"VoltStep", "", "BattVolt0"}),         // a name taken
      archive->AddChannel({"Bad", "", "BattVolt0 +"}),            // a faulty expression
      archive->AddChannel({"PanelVoltX", "", "1 + BattVolt0"})};  // a field's name
  for (const auto& fault : faults) EXPECT_FALSE(fault.empty());
  EXPECT_EQ(archive->Channels().size(), kDefinitions.size());
  // Another program on the same archive sees them.
  EXPECT_EQ(Open()->Channels().size(), kDefinitions.size());
  try {
    archive->RemoveChannel("VoltStep");
    ADD_FAILURE() << "a channel another reads was removed";
  } catch (const archive::DatabaseError& error) {
    EXPECT_NE(std::string(error.what()).find("read by StepRate"), std::string::npos)
        << error.what();
  }
  archive->RemoveChannel("StepRate");
  archive->RemoveChannel("VoltStep");
  EXPECT_FALSE(archive->Describe("VoltStep"));
  EXPECT_TRUE(archive->Buckets("VoltStep", 0, 2e9, 100).empty());
  ASSERT_EQ(archive->Channels().size(), 2u);
  auto left = archive->Db().Prepare("SELECT COUNT(*) FROM channel_buckets");
  ASSERT_TRUE(left->Step());
  // What the two channels left hold, and no row of the removed ones.
  auto kept = archive->Db().Prepare(
      "SELECT COUNT(*) FROM channel_buckets WHERE channel_id IN (SELECT id FROM channels)");
  ASSERT_TRUE(kept->Step());
  EXPECT_EQ(left->Integer(0), kept->Integer(0));
}

INSTANTIATE_TEST_SUITE_P(Backends, Channels, kBackends,
                         [](const auto& info) { return BackendName(info.param); });

}  // namespace
