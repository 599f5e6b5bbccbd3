// Passes: frames in time order split where neighbours are more than the pass gap apart.
#include <random>

#include "ArchiveFixture.h"

namespace {

using archive::Pass;

// One case: frames per station, the pass gap in seconds, and the expected passes as start, end,
// frame count and stations.
struct PassCase {
  const char* name;
  std::vector<std::pair<std::string, TestFrame>> heard;  // station, frame
  double gap;
  std::vector<Pass> passes;  // times from noon
};

// A pass splits only where neighbours differ by more than the gap: 600 s apart with gap 600 stays
// one pass, 601 s splits; with gap 0 the two frames at 0 stay together and the one at 1 stands
// alone.
const std::vector<PassCase> kCases = {
    {"OneFrame", {{"east", {0, "A"}}}, 600, {{0, 0, 1, {"east"}}}},
    {"AGapOfExactlyThePassGapKeepsOnePass",
     {{"east", {0, "A"}}, {"east", {600, "B"}}},
     600,
     {{0, 600, 2, {"east"}}}},
    {"ALongerGapSplits",
     {{"east", {0, "A"}}, {"east", {601, "B"}}},
     600,
     {{0, 0, 1, {"east"}}, {601, 601, 1, {"east"}}}},
    {"AFrameHeardByTwoStationsCountsOnce",
     {{"east", {0, "A"}}, {"west", {2, "A"}}, {"west", {40, "B"}}},
     600,
     {{0, 40, 2, {"east", "west"}}}},
    {"StationsOfEachPassOnly",
     {{"east", {0, "A"}}, {"west", {5000, "B"}}, {"east", {5010, "C"}}},
     600,
     {{0, 0, 1, {"east"}}, {5000, 5010, 2, {"east", "west"}}}},
    {"AGapBelowTheSegmentGap",
     {{"east", {0, "A"}}, {"east", {10, "B"}}, {"east", {25, "C"}}, {"east", {30, "D"}}},
     10,
     {{0, 10, 2, {"east"}}, {25, 30, 2, {"east"}}}},
    {"AGapOfNoneSplitsAllButEqualTimes",
     {{"east", {0, "A"}}, {"east", {0, "B"}}, {"east", {1, "C"}}},
     0,
     {{0, 0, 2, {"east"}}, {1, 1, 1, {"east"}}}},
    {"FramesWithoutATimeAreInNoPass",
     {{"east", {0, "A"}}, {"east", {std::nan(""), "B"}}},
     600,
     {{0, 0, 1, {"east"}}}},
};

class Passes : public ArchiveFixture,
               public ::testing::WithParamInterface<std::tuple<Backend, PassCase>> {
 protected:
  void SetUp() override { UseBackend(std::get<0>(GetParam())); }
  static const PassCase& Case() { return std::get<1>(GetParam()); }
};

TEST_P(Passes, SplitAtGapsLongerThanThePassGap) {
  std::map<std::string, std::vector<TestFrame>> byStation;
  // Each station's frames go into one log in a folder of its own, so a single import of the parent
  // folder reads every station.
  for (const auto& [station, frame] : Case().heard) byStation[station].push_back(frame);
  for (const auto& [station, frames] : byStation) {
    WriteIn(folder, station, "pass_rt.log", RealtimeLog(frames));
  }
  auto archive = Open();
  Import(*archive, {folder.Path()});
  std::vector<Pass> expected = Case().passes;
  // Expected times are written as offsets from noon and shifted here.
  for (Pass& pass : expected) {
    pass.start += kNoon;
    pass.end += kNoon;
  }
  EXPECT_EQ(archive->Passes(Case().gap), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Passes, ::testing::Combine(kBackends, ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                           // The test name joins case and backend, as in OneFrame_ followed by the
                           // backend name.
                           return std::string(std::get<1>(info.param).name) + "_" +
                                  BackendName(std::get<0>(info.param));
                         });

// The kept segments give the same passes as reading every frame, however the logs came in.
TEST_P(ArchiveTest, PassesKeptDuringImportsEqualPassesOfAllFrames) {
  // A fixed seed makes every run draw the same frames.
  std::mt19937 random(5);
  auto archive = Open();
  for (int file = 0; file < 12; ++file) {
    std::vector<TestFrame> frames;
    // Each file spans up to 3000 s after a random start below 20000 s, so files overlap and arrive
    // out of time order; times are whole seconds and payloads come from 400 names, so frames
    // repeat across files and stations.
    const double start = std::uniform_real_distribution<double>(0, 20000)(random);
    for (int i = 0; i < 60; ++i) {
      const double at = start + std::uniform_real_distribution<double>(0, 3000)(random);
      frames.push_back({std::floor(at), "P" + std::to_string(random() % 400)});
    }
    const std::string station = file % 2 ? "east" : "west";
    const std::string log =
        WriteIn(folder, station, "f" + std::to_string(file) + "_rt.log", RealtimeLog(frames));
    QuietImport quiet;
    archive->ImportLogs({log}, {}, quiet);
    // The comparison runs after every import and for three gaps, so the kept segments are checked
    // as they grow.
    for (const double gap : {60.0, 120.0, 600.0}) {
      const std::vector<Pass> kept = archive->Passes(gap);
      // Every frame, read in time order, split by hand.
      std::vector<Pass> all;
      // The samples of one field over an all-covering range stand for every frame in time order,
      // split with the same rule as the archive: a new pass when the gap is exceeded.
      for (const archive::Sample& s : archive->Records("PanelVoltX", -1e300, 1e300)) {
        if (all.empty() || s.time - all.back().end > gap) all.push_back({s.time, s.time, 0, {}});
        all.back().end = s.time;
        ++all.back().frames;
      }
      // Stations are not compared, as the split by hand keeps none.
      ASSERT_EQ(kept.size(), all.size()) << "file " << file << " gap " << gap;
      for (size_t p = 0; p < all.size(); ++p) {
        EXPECT_EQ(kept[p].start, all[p].start);
        EXPECT_EQ(kept[p].end, all[p].end);
        EXPECT_EQ(kept[p].frames, all[p].frames);
      }
    }
  }
}

}  // namespace
