// Following a log set: whatever pieces the files grow by, the tables equal a read of the whole
// set, an update names every slot it changed, and only the appended bytes are read.
#include <gtest/gtest.h>
#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "LogLines.h"
#include "RecordingListener.h"
#include "TempFolder.h"
#include "telemetry/LoadReport.h"
#include "telemetry/LogSet.h"
#include "telemetry/LogSetFollower.h"
#include "telemetry/LogTypes.h"
#include "telemetry/RecordBatch.h"

using namespace telemetry;

namespace {

void Append(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What a follower may take of a text: up to the last line ending that is sure to be one (a CR
// at the very end may still get its LF).
std::string_view Finished(std::string_view text) {
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size())) return text.substr(0, i + 1);
  }
  return {};
}

const char* const kEndings[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};

std::string RandomRealtimeLog(std::mt19937& random, int lines) {
  const char* const tags[] = {"656E2D474220", "61722D534120", "FF", ""};
  std::string log = std::string(kHeaderLine) + "\r\n";
  for (int i = 0; i < lines; ++i) {
    switch (random() % 6) {
      case 0:
        log += "no marker " + std::to_string(i);
        break;
      case 1:
        log += "QUOLAR-1," + std::to_string(i);  // a short frame
        break;
      default:
        log += MarkerLine({{0, std::to_string(i)},
                           {4, std::to_string(15 + random() % 10)},
                           {5, std::to_string(random() % 9000)},
                           {68, std::string(tags[random() % 4]) + "4869"}});
    }
    log += kEndings[random() % 5];
  }
  return log;
}

// Remainders that tie but for case, sort as text and not as numbers, lack commas or are empty.
std::string RandomOrbitLog(std::mt19937& random, int lines) {
  const char* const starts[] = {"9", "10", "10.5", "A", "a", "", "-3", "123"};
  std::string log;
  for (int i = 0; i < lines; ++i) {
    const int kind = static_cast<int>(random() % 10);
    if (kind == 0) {
      log += "no comma " + std::to_string(i);
    } else if (kind > 1) {
      log += "T" + std::to_string(i) + "," + starts[random() % 8];
      for (int c = static_cast<int>(random() % 22); c > 0; --c) {
        log += "," + std::to_string(static_cast<int>(random() % 2000) - 1000);
      }
    }
    log += kEndings[random() % 5];
  }
  return log;
}

// Whether got holds what want holds; a followed set (got) over a smaller table holds the newest
// of want's records: slot n of got is slot n + (want's stored - got's stored) of want.
testing::AssertionResult SameTables(const TelemetryStore& got, const TelemetryStore& want) {
  const auto fail = [](const std::string& what) { return testing::AssertionFailure() << what; };
  for (LogKind kind : {LogKind::Realtime, LogKind::Wod, LogKind::Hrd}) {
    if (got.Count(kind) != want.Count(kind)) {
      return fail(std::string(LogName(kind)) + " count " + std::to_string(got.Count(kind)) +
                  " != " + std::to_string(want.Count(kind)));
    }
    if (got.Dropped(kind) + got.StoredCount(kind) != want.Dropped(kind) + want.StoredCount(kind) &&
        got.Count(kind) <= got.Capacity()) {
      return fail(std::string(LogName(kind)) + " records held");
    }
  }
  const auto offset = [&](LogKind kind) {
    return got.Dropped(kind) == 0 ? 0 : want.StoredCount(kind) - got.StoredCount(kind);
  };
  for (int n = 1; n <= got.StoredCount(LogKind::Realtime); ++n) {
    const int m = n + offset(LogKind::Realtime);
    for (int c = 0; c < kRealtimeFieldCount; ++c) {
      if (got.Realtime(n).Field(c) != want.Realtime(m).Field(c)) {
        return fail("real-time slot " + std::to_string(n) + " column " + std::to_string(c));
      }
    }
  }
  for (LogKind kind : {LogKind::Wod, LogKind::Hrd}) {
    for (int n = 1; n <= got.StoredCount(kind); ++n) {
      const EntryRecord x = got.Entry(kind, n);
      const EntryRecord y = want.Entry(kind, n + offset(kind));
      if (x.TimeLabel != y.TimeLabel || !std::ranges::equal(x.Values, y.Values)) {
        return fail(std::string(LogName(kind)) + " slot " + std::to_string(n));
      }
    }
  }
  const LogReport& a = got.State().Report(LogKind::Realtime);
  const LogReport& b = want.State().Report(LogKind::Realtime);
  if (a.skippedLines != b.skippedLines || a.shortLines != b.shortLines ||
      a.beyondCapacity != b.beyondCapacity || a.badHexPairs != b.badHexPairs) {
    return fail("real-time report " + std::to_string(a.skippedLines) + "/" +
                std::to_string(b.skippedLines) + " " + std::to_string(a.shortLines) + "/" +
                std::to_string(b.shortLines) + " " + std::to_string(a.beyondCapacity) + "/" +
                std::to_string(b.beyondCapacity) + " " + std::to_string(a.badHexPairs) + "/" +
                std::to_string(b.badHexPairs));
  }
  for (const auto& [x, y] :
       {std::pair{got.State().Report(LogKind::Wod), want.State().Report(LogKind::Wod)},
        std::pair{got.State().Report(LogKind::Hrd), want.State().Report(LogKind::Hrd)}}) {
    if (x.shortLines != y.shortLines || x.beyondCapacity != y.beyondCapacity)
      return fail("orbit report");
  }
  for (int frame = kFirstFitterFrame; frame <= kLastFitterFrame; ++frame) {
    const FitterSlot& x = got.State().Fitter.Slot(frame);
    const FitterSlot& y = want.State().Fitter.Slot(frame);
    if (x.text != y.text || x.charset != y.charset || x.direction != y.direction ||
        x.debugColour != y.debugColour) {
      return fail("fitter slot " + std::to_string(frame));
    }
  }
  return testing::AssertionSuccess();
}

// Slots of one table that differ between two states, as a [first, last] range; {0, 0} if none.
template <typename Differs>
std::pair<int, int> ChangedSlots(int stored, Differs differs) {
  std::pair<int, int> range{0, 0};
  for (int n = 1; n <= stored; ++n) {
    if (differs(n)) range = {range.first == 0 ? n : range.first, n};
  }
  return range;
}

// Reads as a window's worker does: into batches, applied to the store now and then in the
// middle of a read (where the window's thread would take them) and after each look.
class BatchedReading : public LoadListener {
 public:
  BatchedReading(int32_t capacity, unsigned seed)
      : store(capacity), writer(state, capacity), follower(state, writer), random(seed) {}
  void ProcessPendingEvents() override {
    if (random() % 7 == 0) Apply();
  }
  void FitterSlotChanged(int frame) override { writer.FitterSlotWritten(frame); }
  void Diagnostic(const std::string& line) override { writer.DiagnosticAdded(line); }
  void Apply() { writer.Take().ApplyTo(store); }

  TelemetryStore store;
  ReaderState state;
  BatchWriter writer;
  LogSetFollower follower;
  std::mt19937 random;
};

}  // namespace

// A follower over a fresh store, and a folder for the set.
class Following : public ::testing::Test {
 protected:
  TempFolder folder;
  std::unique_ptr<TelemetryStore> store = std::make_unique<TelemetryStore>();
  RecordingListener listener;
  LogSetFollower follower{*store};
};

// Three real-time logs and the last one's siblings grow by random pieces cut anywhere, the
// first logs too; after every poll the tables equal a fresh read of what the files hold up to
// their last line ending (over a small table, its newest records), and each update's slot
// ranges cover every slot that changed.
TEST(LogSetFollower, RandomPiecesGiveWhatAWholeReadGives) {
  for (const auto& [seed, capacity] : {std::pair{1u, 50000}, {2u, 9}, {3u, 40}, {4u, 50000}}) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", capacity " + std::to_string(capacity));
    std::mt19937 random(seed);
    TempFolder live;
    TempFolder copy;
    const std::vector<std::string> names = {"a_rt.log", "b_rt.log", "c_rt.log", "c_wo.log",
                                            "c_hr.log"};
    std::vector<std::string> whole, written(names.size());
    for (size_t f = 0; f < names.size(); ++f) {
      whole.push_back(f < 3 ? RandomRealtimeLog(random, 20 + f * 10) : RandomOrbitLog(random, 60));
      live.Write(names[f], "");
    }
    const std::vector<std::string> list = {live.PathOf("a_rt.log"), live.PathOf("b_rt.log"),
                                           live.PathOf("c_rt.log")};
    auto store = std::make_unique<TelemetryStore>(capacity);
    RecordingListener listener;
    LogSetFollower follower(*store);
    follower.Open(list, listener);
    BatchedReading batched(capacity, seed);
    batched.follower.Open(list, batched);
    batched.Apply();

    bool complete = false;
    for (int step = 0; !complete; ++step) {
      // Grow a few files by a piece each: the last logs mostly, the first ones now and then.
      uint64_t appended = 0;
      bool firstLogsGrew = false;
      for (int grow = 0; grow < 3; ++grow) {
        const size_t f = random() % 4 == 0 ? random() % 2 : 2 + random() % 3;
        firstLogsGrew |= f < 2;
        const size_t piece =
            std::min<size_t>(1 + random() % 700, whole[f].size() - written[f].size());
        const std::string bytes = whole[f].substr(written[f].size(), piece);
        Append(live.PathOf(names[f]), bytes);
        written[f] += bytes;
        appended += bytes.size();
      }
      auto before = std::make_unique<TelemetryStore>(*store);
      const FollowUpdate update = follower.Poll(listener);
      batched.follower.Poll(batched);
      batched.Apply();
      ASSERT_TRUE(SameTables(batched.store, *store)) << "batched, step " << step;
      // Bytes are read once, unless a log before the last grew: the logs after it are read again.
      if (firstLogsGrew) {
        EXPECT_GE(update.bytesRead, appended);
      } else {
        EXPECT_EQ(update.bytesRead, appended) << "step " << step;
      }

      for (size_t f = 0; f < names.size(); ++f) copy.Write(names[f], Finished(written[f]));
      auto fresh = std::make_unique<TelemetryStore>(100000);
      RecordingListener quiet;
      ReadLogSet({copy.PathOf("a_rt.log"), copy.PathOf("b_rt.log"), copy.PathOf("c_rt.log")},
                 *fresh, quiet);
      ASSERT_TRUE(SameTables(*store, *fresh)) << "step " << step;

      const auto realtime = ChangedSlots(store->StoredCount(LogKind::Realtime), [&](int n) {
        return before->Realtime(n).Field(0) != store->Realtime(n).Field(0) ||
               before->Realtime(n).FieldCount() != store->Realtime(n).FieldCount();
      });
      const auto wod = ChangedSlots(store->StoredCount(LogKind::Wod), [&](int n) {
        return !std::ranges::equal(before->Wod(n).Values, store->Wod(n).Values) ||
               before->Wod(n).TimeLabel != store->Wod(n).TimeLabel;
      });
      for (const auto& [changed, change] : {std::pair{realtime, update.Of(LogKind::Realtime)},
                                            std::pair{wod, update.Of(LogKind::Wod)}}) {
        if (changed.first == 0 || change.dropped > 0) continue;  // a drop moves every slot
        EXPECT_GE(changed.first, change.firstSlot) << "step " << step;
        EXPECT_NE(change.firstSlot, 0) << "step " << step;
        EXPECT_LE(changed.second, change.lastSlot) << "step " << step;
      }
      EXPECT_EQ(update.Of(LogKind::Realtime).count, store->State().Count(LogKind::Realtime));
      EXPECT_EQ(update.Of(LogKind::Realtime).countBefore, before->State().Count(LogKind::Realtime));

      complete = true;
      for (size_t f = 0; f < names.size(); ++f) complete &= written[f] == whole[f];
    }
  }
}

// Past the table while following, the newest records stay and the oldest leave, in every log;
// a read of the same files keeps the first ones.
TEST(LogSetFollower, AFullTableKeepsTheNewestRecordsWhileFollowed) {
  TempFolder folder;
  const auto frames = [](int first, int last) {
    std::string lines;
    for (int i = first; i <= last; ++i) lines += MarkerLine({{0, std::to_string(i)}}) + "\r\n";
    return lines;
  };
  const std::string log = folder.Write("pass_rt.log", CrLfLines({kHeaderLine}) + frames(1, 2));
  folder.Write("pass_wo.log", "T1,1\r\nT2,2\r\n");
  TelemetryStore store(3);
  RecordingListener listener;
  LogSetFollower follower(store);
  follower.Open({log}, listener);
  Append(log, frames(3, 5));
  Append(folder.PathOf("pass_wo.log"), "T3,3\r\nT4,4\r\nT5,5\r\n");

  const FollowUpdate update = follower.Poll(listener);
  for (LogKind kind : {LogKind::Realtime, LogKind::Wod}) {
    const LogChange& change = update.Of(kind);
    EXPECT_EQ(change.count, 5);
    EXPECT_EQ(change.dropped, 2);
    EXPECT_EQ(change.lastSlot, 3);  // the stored count, not the count
    EXPECT_EQ(store.StoredCount(kind), 3);
  }
  EXPECT_EQ(store.Realtime(1).Field(0), "3");
  EXPECT_EQ(store.Realtime(3).Field(0), "5");
  EXPECT_EQ(store.Wod(1).TimeLabel, "T3");
  EXPECT_EQ(store.Wod(3).Values[1], 5);
  EXPECT_EQ(CapacityNotice(store),
            "following: the newest 3 of 5 frames, the newest 3 of 5 WOD records");

  TelemetryStore once(3);
  ReadLogSet({log}, once, listener);
  EXPECT_EQ(once.Realtime(3).Field(0), "3");
  EXPECT_EQ(CapacityNotice(once),
            "5 frames, 3 shown, 5 WOD records, 3 shown: raise RECORDS in conf.ini");
}

TEST_F(Following, AnUnchangedSetReadsNothingAndTellsNothing) {
  const std::string log =
      folder.Write("pass_rt.log", CrLfLines({kHeaderLine, MarkerLine(), MarkerLine()}));
  folder.Write("pass_wo.log", "T1,1\r\n");
  follower.Open({log}, listener);
  listener.events.clear();
  listener.countLines.clear();
  listener.messages.clear();

  const FollowUpdate update = follower.Poll(listener);
  EXPECT_FALSE(update.Changed());
  EXPECT_EQ(update.bytesRead, 0u);
  EXPECT_TRUE(listener.events.empty());
  EXPECT_EQ(follower.FollowedPaths(), (std::vector<std::string>{log, folder.PathOf("pass_wo.log"),
                                                                folder.PathOf("pass_hr.log")}));
}

TEST_F(Following, NewRecordsAreToldAsDuringALoadWithoutTheLoadsFraming) {
  const std::string log = folder.Write("pass_rt.log", CrLfLines({kHeaderLine, MarkerLine()}));
  folder.Write("pass_wo.log", "T1,5\r\n");
  follower.Open({log}, listener);
  listener.events.clear();

  Append(log, MarkerLine({{4, "19"},
                          {68,
                           "656E2D474220"
                           "4869"}}) +
                  "\r\n");
  Append(folder.PathOf("pass_wo.log"), "T2,4\r\n");  // sorts before "5": both slots change
  const FollowUpdate update = follower.Poll(listener);
  EXPECT_EQ(listener.events,
            (std::vector<std::string>{
                "counted 2", "stored 2", "fitter 19",
                "count 2 WOD records in " + folder.PathOf("pass_wo.log") + " found"}));
  EXPECT_EQ(update.Of(LogKind::Realtime).firstSlot, 2);
  EXPECT_EQ(update.Of(LogKind::Realtime).lastSlot, 2);
  EXPECT_TRUE(update.FitterSlotChanged(19));
  EXPECT_FALSE(update.FitterSlotChanged(20));
  EXPECT_EQ(update.Of(LogKind::Wod).countBefore, 1);
  EXPECT_EQ(update.Of(LogKind::Wod).count, 2);
  EXPECT_EQ(update.Of(LogKind::Wod).firstSlot, 1);
  EXPECT_EQ(update.Of(LogKind::Wod).lastSlot, 2);
  EXPECT_EQ(store->Wod(1).Values[1], 4);
  EXPECT_EQ(store->Wod(1).TimeLabel, "T1");
  EXPECT_FALSE(update.Of(LogKind::Hrd).Changed());
}

TEST_F(Following, ALogThatShrankOrWasReplacedIsReadAgain) {
  const std::string first = folder.Write(
      "a_rt.log", CrLfLines({kHeaderLine, MarkerLine({{0, "a1"}}), MarkerLine({{0, "a2"}})}));
  const std::string last =
      folder.Write("b_rt.log", CrLfLines({kHeaderLine, MarkerLine({{0, "b1"}})}));
  const std::string wod = folder.Write("b_wo.log", "T1,1\r\nT2,2\r\nT3,3\r\n");
  follower.Open({first, last}, listener);
  ASSERT_EQ(store->State().Count(LogKind::Realtime), 3);

  // The first log is cut to one frame: the second log's frame moves down to slot 2.
  folder.Write("a_rt.log", CrLfLines({kHeaderLine, MarkerLine({{0, "x1"}})}));
  // The WOD log is replaced by another file of the same size.
  folder.Write("b_wo.new", "T7,7\r\nT8,8\r\nT9,9\r\n");
  std::filesystem::rename(folder.PathOf("b_wo.new"), wod);
  FollowUpdate update = follower.Poll(listener);
  EXPECT_TRUE(update.Of(LogKind::Realtime).readAgain);
  EXPECT_EQ(store->State().Count(LogKind::Realtime), 2);
  EXPECT_EQ(store->Realtime(1).Field(0), "x1");
  EXPECT_EQ(store->Realtime(2).Field(0), "b1");
  EXPECT_EQ(update.Of(LogKind::Realtime).firstSlot, 1);
  EXPECT_TRUE(update.Of(LogKind::Wod).readAgain);
  EXPECT_EQ(store->Wod(1).TimeLabel, "T7");
  EXPECT_EQ(update.Of(LogKind::Wod).firstSlot, 1);
  EXPECT_EQ(update.messages.size(), 2u);

  std::filesystem::remove(last);
  update = follower.Poll(listener);
  EXPECT_EQ(update.messages, std::vector<std::string>{last + " disappeared"});
  EXPECT_EQ(store->State().Count(LogKind::Realtime), 2);  // its records stay
  EXPECT_TRUE(follower.Poll(listener).messages.empty());  // told once
}

TEST_F(Following, ReloadGivesTheSameStateAsFollowing) {
  std::mt19937 random(11);
  const std::string log = folder.Write("pass_rt.log", RandomRealtimeLog(random, 30));
  folder.Write("pass_wo.log", RandomOrbitLog(random, 30));
  follower.Open({log}, listener);
  for (int i = 0; i < 5; ++i) {
    Append(log, RandomRealtimeLog(random, 5).substr(sizeof kHeaderLine + 1));
    Append(folder.PathOf("pass_wo.log"), RandomOrbitLog(random, 5) + "\r\n");
    follower.Poll(listener);
  }
  auto reloaded = std::make_unique<TelemetryStore>();
  LogSetFollower again(*reloaded);
  again.Open({log}, listener);
  EXPECT_TRUE(SameTables(*store, *reloaded));
  follower.Reload(listener);
  EXPECT_TRUE(SameTables(*store, *reloaded));
}

TEST_F(Following, TakingTheUnfinishedLineGivesWhatAOnePassReadGives) {
  const std::string log = folder.Write(
      "pass_rt.log", CrLfLines({kHeaderLine, MarkerLine()}) + MarkerLine({{0, "unfinished"}}));
  folder.Write("pass_wo.log", "T1,1\r\nT2,2");
  follower.Open({log}, listener);
  EXPECT_EQ(store->State().Count(LogKind::Realtime), 1);
  EXPECT_EQ(store->State().Count(LogKind::Wod), 1);
  EXPECT_FALSE(follower.Poll(listener).Changed());

  const FollowUpdate last = follower.Poll(listener, UnfinishedLine::Take);
  EXPECT_EQ(last.bytesRead, 0u);  // already read, held back
  auto once = std::make_unique<TelemetryStore>();
  ReadLogSet({log}, *once, listener);
  EXPECT_EQ(once->State().Count(LogKind::Realtime), 2);
  EXPECT_TRUE(SameTables(*store, *once));
}
