// One frame once: equal payloads heard at most 30 s apart are one frame, whatever the order in
// which their logs are imported.
#include <algorithm>
#include <tuple>

#include "ArchiveFixture.h"

namespace {

struct Heard {
  std::string station;
  std::string file;
  TestFrame frame;
};

struct KeptFrame {
  double offset;
  std::string stations;  // names joined with "+"
  std::string tag;       // column 0 of the line kept
  bool operator==(const KeptFrame&) const = default;
};

std::ostream& operator<<(std::ostream& out, const KeptFrame& f) {
  return out << "{" << f.offset << ", " << f.stations << ", " << f.tag << "}";
}

struct DuplicateCase {
  const char* name;
  std::vector<Heard> heard;
  std::vector<KeptFrame> kept;  // in time order
};

const std::vector<DuplicateCase> kCases = {
    {"EqualPayloads29sApart",
     {{"east", "a_rt.log", {0, "AB"}}, {"east", "a_rt.log", {29, "AB"}}},
     {{0, "east", "0"}}},
    {"EqualPayloads30sApart",
     {{"east", "a_rt.log", {0, "AB"}}, {"east", "a_rt.log", {30, "AB"}}},
     {{0, "east", "0"}}},
    {"EqualPayloads31sApart",
     {{"east", "a_rt.log", {0, "AB"}}, {"east", "a_rt.log", {31, "AB"}}},
     {{0, "east", "0"}, {31, "east", "0"}}},
    {"AcrossStationsTheEarlierTimeAndLineKept",
     {{"east", "a_rt.log", {10, "AB", "n"}}, {"west", "a_rt.log", {9, "AB", "s"}}},
     {{9, "east+west", "s"}}},
    {"AcrossFilesOfOneStation",
     {{"east", "a_rt.log", {0, "AB"}}, {"east", "b_rt.log", {20, "AB"}}},
     {{0, "east", "0"}}},
    {"AtOneTimeTheSmallerLineKept",
     {{"east", "a_rt.log", {5, "AB", "z"}}, {"west", "a_rt.log", {5, "AB", "a"}}},
     {{5, "east+west", "a"}}},
    {"EmptyPayloadsNeverMerge",
     {{"east", "a_rt.log", {0, ""}}, {"west", "a_rt.log", {0, ""}}},
     {{0, "east", "0"}, {0, "west", "0"}}},
    {"OtherPayloadsAtOneTime",
     {{"east", "a_rt.log", {0, "AB"}}, {"east", "a_rt.log", {0, "AC"}}},
     {{0, "east", "0"}, {0, "east", "0"}}},
    {"AChainOfSightingsIsOneFrame",
     {{"east", "a_rt.log", {0, "AB"}},
      {"east", "a_rt.log", {25, "AB"}},
      {"east", "a_rt.log", {50, "AB"}}},
     {{0, "east", "0"}}},
    {"ALaterSightingJoinsTwoFrames",
     {{"east", "a_rt.log", {0, "AB", "first"}},
      {"east", "a_rt.log", {50, "AB"}},
      {"west", "a_rt.log", {25, "AB", "between"}}},
     {{0, "east+west", "first"}}},
    {"ARepeatedPayloadAnHourLaterIsAnotherFrame",
     {{"east", "a_rt.log", {0, "AB"}},
      {"east", "b_rt.log", {3600, "AB"}},
      {"west", "a_rt.log", {3601, "AB"}}},
     {{0, "east", "0"}, {3600, "east+west", "0"}}},
};

class DuplicateFrames : public ArchiveFixture,
                        public ::testing::WithParamInterface<std::tuple<Backend, DuplicateCase>> {
 protected:
  void SetUp() override { UseBackend(std::get<0>(GetParam())); }
  static const DuplicateCase& Case() { return std::get<1>(GetParam()); }

  // The logs of the case, real-time logs by path.
  std::vector<std::string> WriteLogs() {
    std::map<std::string, std::vector<TestFrame>> files;
    for (const Heard& h : Case().heard) files[h.station + "/" + h.file].push_back(h.frame);
    std::vector<std::string> logs;
    for (const auto& [path, frames] : files) {
      const size_t slash = path.find('/');
      logs.push_back(
          WriteIn(folder, path.substr(0, slash), path.substr(slash + 1), RealtimeLog(frames)));
    }
    return logs;
  }

  static std::vector<KeptFrame> Kept(archive::Archive& archive) {
    std::vector<KeptFrame> kept;
    auto frames = archive.Db().Prepare(
        "SELECT time, line, " + StationNamesOf(archive.Db(), "frames.stations") + " FROM frames");
    while (frames->Step()) {
      const std::string line(frames->Bytes(1));
      const std::string joined(frames->Bytes(2));
      kept.push_back({frames->Real(0) - kNoon, joined, line.substr(0, line.find(','))});
    }
    std::sort(kept.begin(), kept.end(), [](const KeptFrame& a, const KeptFrame& b) {
      return std::tie(a.offset, a.stations, a.tag) < std::tie(b.offset, b.stations, b.tag);
    });
    return kept;
  }
};

TEST_P(DuplicateFrames, KeepsEachFrameOnceInEveryImportOrder) {
  std::vector<std::string> logs = WriteLogs();
  QuietImport quiet;
  auto forward = Open("forward.sqlite");
  const archive::ImportSummary summary = forward->ImportLogs(logs, {}, quiet);
  EXPECT_EQ(Kept(*forward), Case().kept);
  EXPECT_EQ(summary.framesNew + summary.framesDuplicate, static_cast<int64_t>(Case().heard.size()));

  // The same logs in the other order, one import each: the same frames, lines and stations.
  std::reverse(logs.begin(), logs.end());
  auto backward = Open("backward.sqlite");
  for (const std::string& log : logs) backward->ImportLogs({log}, {}, quiet);
  EXPECT_EQ(Kept(*backward), Case().kept);
  EXPECT_EQ(ArchiveContents(*backward), ArchiveContents(*forward));
}

INSTANTIATE_TEST_SUITE_P(Cases, DuplicateFrames,
                         ::testing::Combine(kBackends, ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param).name) + "_" +
                                  BackendName(std::get<0>(info.param));
                         });

}  // namespace

namespace {

// A payload sent unchanged every 20 s for two hours is one frame, which later logs still find
// from anywhere along its span.
TEST_P(ArchiveTest, APayloadSentAgainAndAgainIsOneLongFrame) {
  std::vector<TestFrame> beacon;
  for (int i = 0; i < 360; ++i) beacon.push_back({20.0 * i, "BEAC0N"});
  beacon.push_back({20.0 * 360 + 31, "BEAC0N"});  // one step too far: a frame of its own
  WriteIn(folder, "east", "beacon_rt.log", RealtimeLog(beacon));
  auto archive = Open();
  EXPECT_EQ(Import(*archive, {folder.Path()}).framesNew, 2);

  WriteIn(folder, "west", "middle_rt.log", RealtimeLog({{3605, "BEAC0N"}}));
  WriteIn(folder, "west", "end_rt.log", RealtimeLog({{20.0 * 359 + 25, "BEAC0N"}}));
  const archive::ImportSummary later = Import(*archive, {folder.Path()});
  EXPECT_EQ(later.framesNew, 0);
  EXPECT_EQ(later.framesDuplicate, 2);  // the second joins the long frame and the last one
  EXPECT_EQ(archive->Totals().frames, 1);
  const std::vector<archive::Pass> passes = archive->Passes();
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0].frames, 1);
  EXPECT_EQ(passes[0].stations, (std::vector<std::string>{"east", "west"}));
}

}  // namespace
