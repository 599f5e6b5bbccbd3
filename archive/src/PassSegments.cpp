/*
 * Keeps a table of segments, which are runs of frames split wherever neighbouring frame times are
 * more than kSegmentGap apart, each with its span, frame count and joined stations. UpdateSegments
 * deletes and rebuilds only the segments near the times an import touched, RebuildSegments
 * rebuilds them all, and ListPasses joins segments into passes instead of reading every frame.
 * RunBuilder does the splitting for all three and needs its times in nondecreasing order, which
 * ScanFrames gives by ordering by time.
 */
#include "PassSegments.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "StationSet.h"

namespace archive {
namespace {

struct Run {
  double start = 0;
  double end = 0;
  int64_t frames = 0;
  std::vector<int64_t> stations;
};

// Gathers (time, stations) in time order into runs split at gaps of more than gap.
class RunBuilder {
 public:
  explicit RunBuilder(double gap) : gap_(gap) {}
  void Take(double time, const std::vector<int64_t>& stations) {
    // A gap of exactly gap_ stays in the run: with gap 60 and a run ending at 100, a frame at 160
    // joins it and one at 161 starts a new run.
    if (runs_.empty() || time - runs_.back().end > gap_) runs_.push_back({time, time, 0, {}});
    Run& run = runs_.back();
    run.end = time;
    ++run.frames;
    JoinStations(run.stations, stations);
  }
  std::vector<Run>& Runs() { return runs_; }

 private:
  double gap_;
  std::vector<Run> runs_;
};

// Both bounds are inclusive, so frames at from and at to are both read.
void ScanFrames(Database& database, double from, double to, RunBuilder& builder) {
  auto frames = database.Prepare(
      "SELECT time, stations FROM frames WHERE time >= ? AND time <= ? ORDER BY time");
  frames->Bind(1, from);
  frames->Bind(2, to);
  while (frames->Step()) builder.Take(frames->Real(0), ParseStationSet(frames->Bytes(1)));
}

void InsertRuns(Database& database, const std::vector<Run>& runs) {
  auto insert = database.Prepare(
      "INSERT INTO segments (start_time, end_time, frames, stations) VALUES (?, ?, ?, ?)");
  for (const Run& run : runs) {
    insert->Reset();
    insert->Bind(1, run.start);
    insert->Bind(2, run.end);
    insert->Bind(3, run.frames);
    insert->Bind(4, StationSetText(run.stations));
    insert->Step();
  }
}

std::map<int64_t, std::string> StationNames(Database& database) {
  std::map<int64_t, std::string> names;
  auto stations = database.Prepare("SELECT id, name FROM stations");
  while (stations->Step()) names[stations->Integer(0)] = std::string(stations->Bytes(1));
  return names;
}

}  // namespace

void UpdateSegments(Database& database, std::vector<double> touchedTimes) {
  std::sort(touchedTimes.begin(), touchedTimes.end());
  auto before = database.Prepare(
      "SELECT start_time, end_time FROM segments WHERE start_time < ? "
      "ORDER BY start_time DESC LIMIT 1");
  auto within = database.Prepare(
      "SELECT MIN(start_time), MAX(end_time) FROM segments WHERE start_time >= ? AND start_time "
      "<= ?");
  auto drop = database.Prepare("DELETE FROM segments WHERE start_time >= ? AND start_time <= ?");
  // Times within hours of each other are rebuilt in one go: on a server a round trip costs more
  // than reading the few frames between passes again.
  constexpr double kOneGo = 6 * 3600;
  // Sorted times are grouped while neighbours are at most six hours apart: times 0, 3600 and 30000
  // make the groups [0, 3600] and [30000].
  for (size_t first = 0; first < touchedTimes.size();) {
    size_t last = first;
    while (last + 1 < touchedTimes.size() &&
           touchedTimes[last + 1] - touchedTimes[last] <= kOneGo) {
      ++last;
    }
    // Every segment within a gap of the touched times is rebuilt; the others are more than a
    // gap away from every frame in the window, so they stay as they are.
    double from = touchedTimes[first];
    double to = touchedTimes[last];
    before->Reset();
    before->Bind(1, from - kSegmentGap);
    // The last segment starting more than a gap before the window is rebuilt too when its end
    // comes within a gap of from: with from 1000 and a segment spanning 800 to 950, 950 is at
    // least 940, so from becomes 800.
    if (before->Step() && before->Real(1) >= from - kSegmentGap) {
      from = before->Real(0);
      to = std::max(to, before->Real(1));
    }
    before->Reset();
    within->Reset();
    within->Bind(1, touchedTimes[first] - kSegmentGap);
    within->Bind(2, to + kSegmentGap);
    // MIN over no rows is NULL, so an empty range leaves from and to as they are; otherwise the
    // window widens to cover every segment that starts within a gap of it.
    if (within->Step() && !within->IsNull(0)) {
      from = std::min(from, within->Real(0));
      to = std::max(to, within->Real(1));
    }
    within->Reset();
    // The deletion and the rescan cover the same [from, to], so the runs found there take the
    // place of the segments that started there, split again wherever the frames now have gaps.
    drop->Reset();
    drop->Bind(1, from);
    drop->Bind(2, to);
    drop->Step();
    RunBuilder builder(kSegmentGap);
    ScanFrames(database, from, to, builder);
    InsertRuns(database, builder.Runs());
    first = last + 1;
  }
}

void RebuildSegments(Database& database) {
  database.Execute("DELETE FROM segments");
  RunBuilder builder(kSegmentGap);
  ScanFrames(database, -INFINITY, INFINITY, builder);
  InsertRuns(database, builder.Runs());
}

std::vector<Pass> ListPasses(Database& database, double passGap) {
  RunBuilder passes(passGap);
  // A segment's frames are never more than kSegmentGap apart, so with a pass gap at least that
  // large no segment has to be split, and joining whole segments gives the same passes as reading
  // every frame.
  if (passGap >= kSegmentGap) {
    auto segments = database.Prepare(
        "SELECT start_time, end_time, frames, stations FROM segments ORDER BY start_time");
    while (segments->Step()) {
      const double start = segments->Real(0);
      auto& runs = passes.Runs();
      // Segments join when the start of one is within passGap of the end of the one before: with
      // passGap 600, segments spanning 0 to 300 and 800 to 900 make one pass from 0 to 900 with
      // their frame counts added.
      if (runs.empty() || start - runs.back().end > passGap) runs.push_back({start, start, 0, {}});
      Run& run = runs.back();
      run.end = segments->Real(1);
      run.frames += segments->Integer(2);
      JoinStations(run.stations, ParseStationSet(segments->Bytes(3)));
    }
  } else {
    // With a smaller gap a segment could hold a split, so every frame is read.
    ScanFrames(database, -INFINITY, INFINITY, passes);
  }
  const std::map<int64_t, std::string> names = StationNames(database);
  std::vector<Pass> list;
  list.reserve(passes.Runs().size());
  for (const Run& run : passes.Runs()) {
    Pass pass{run.start, run.end, run.frames, {}};
    for (int64_t id : run.stations) {
      const auto name = names.find(id);
      // A station id with no row in stations is left out of the pass's names.
      if (name != names.end()) pass.stations.push_back(name->second);
    }
    std::sort(pass.stations.begin(), pass.stations.end());
    list.push_back(std::move(pass));
  }
  return list;
}

}  // namespace archive
