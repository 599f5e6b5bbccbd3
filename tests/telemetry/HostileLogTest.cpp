// Logs as they arrive from a ground station: half-written, damaged, huge, growing, or not logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>

#include "LogLines.h"
#include "PipesAndDevices.h"
#include "RecordingListener.h"
#include "TempFolder.h"
#include "telemetry/LogReaders.h"

using namespace telemetry;

// Each test gets a fresh store on the heap, a listener that records what the loaders tell it, and
// its own temporary folder for the logs it writes.
class HostileLog : public ::testing::Test {
 protected:
  std::unique_ptr<TelemetryStore> store = std::make_unique<TelemetryStore>();
  RecordingListener listener;
  TempFolder folder;
};

TEST_F(HostileLog, TwoHundredThousandMarkerLinesAreCountedAndTheFirstFiftyThousandKept) {
  std::string log = "header\n";
  // Every line carries the marker, so each one is a frame, and field 0 is the line's own number,
  // which shows which lines were kept.
  for (int i = 1; i <= 200000; ++i) log += std::to_string(i) + ",f,t,QUOLAR-1,4\n";
  LoadRealtimeLog(folder.Write("many_rt.log", log), *store, listener);
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 200000);
  EXPECT_EQ(store->StoredCount(telemetry::LogKind::Realtime), kDefaultTableSlots);
  EXPECT_EQ(store->Realtime(kDefaultTableSlots).Field(0), "50000");
  EXPECT_EQ(store->Realtime(1).Field(0), "1");
}

TEST_F(HostileLog, AMegabyteLineIsStoredWhole) {
  // The tag is followed by 1 << 20 = 1048576 'A's, so field 68 is 1048588 characters long and must
  // come back at exactly that length.
  const std::string payload = "656E2D474220" + std::string(1 << 20, 'A');
  LoadRealtimeLog(
      folder.Write("big_rt.log", CrLfLines({kHeaderLine, MarkerLine({{4, "17"}, {68, payload}})})),
      *store, listener);
  ASSERT_EQ(store->State().Count(telemetry::LogKind::Realtime), 1);
  EXPECT_EQ(store->Realtime(1).Field(68).size(), payload.size());
  // every "AA" is the byte AA, "ª", two bytes in UTF-8
  EXPECT_EQ(store->State().Fitter.Slot(17).text.size(), 1u << 20);
  EXPECT_EQ(store->State().Fitter.Slot(17).text.substr(0, 2), "ª");
}

TEST_F(HostileLog, NulBytesAndBinaryGarbage) {
  // The fixed seed makes the garbage the same on every run.
  std::mt19937 random(7);
  // The length 9 is passed so the NUL inside the header does not end the string early.
  std::string log("head\0er\r\n", 9);
  int markers = 0;
  for (int i = 0; i < 2000; ++i) {
    std::string line;
    for (int j = 0; j < 40; ++j) line += static_cast<char>(random() % 256);
    // CR and LF are taken out of the random bytes so that each generated line stays one line: 2000
    // lines plus the header.
    line.erase(
        std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }),
        line.end());
    // i = 0, 3, …, 1998 gives 667 lines with the marker; the unterminated tail adds one more, so
    // markers ends at 668.
    if (i % 3 == 0) {
      line.insert(line.size() / 2, "QUOLAR-1");
      ++markers;
    }
    log += line + "\r\n";
  }
  // These 13 bytes hold NULs around the marker and have no line ending, so the last line is
  // unfinished yet still expected to count as a frame.
  log += std::string("\0\0QUOLAR-1\0,\0", 13);
  ++markers;
  LoadRealtimeLog(folder.Write("garbage_rt.log", log), *store, listener);
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), markers);
  LoadWodLog(folder.Write("garbage_wo.log", log), *store, listener);
  // 2002 is the header, the 2000 random lines and the tail: the WOD reader counts every line here,
  // marker or not.
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Wod), 2002);
}

TEST_F(HostileLog, AHalfWrittenLastLine) {
  const std::string full = MarkerLine({{0, "full"}});
  // cut after "QUOLAR-1,1,c": the cut line still holds the marker
  const std::string cut = full.substr(0, full.find("QUOLAR-1") + 12);
  LoadRealtimeLog(folder.Write("cut_rt.log", "header\r\n" + full + "\r\n" + cut), *store, listener);
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 2);
  // The cut line splits into 6 fields, and asking for field 6, past the end, gives an empty
  // string.
  EXPECT_EQ(store->Realtime(2).FieldCount(), 6);
  EXPECT_EQ(store->Realtime(2).Field(5), "c");
  EXPECT_EQ(store->Realtime(2).Field(6), "");
  // The counts are cleared so that the second load is counted from zero.
  store->State().ResetCounts();
  LoadRealtimeLog(folder.Write("cut2_rt.log", "header\r\n" + full + "\r\n" + full.substr(0, 10)),
                  *store, listener);
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime),
            1);  // cut before the marker: no record
}

TEST_F(HostileLog, PathsThatAreNoLogs) {
  const Pipe pipe(folder, "pipe_rt.log");
  std::vector<std::string> paths = {folder.Path(), pipe.Path(), folder.PathOf("missing_rt.log"),
                                    DevicePath()};
#ifndef _WIN32
  paths.push_back("/proc/self/mem");  // a regular file to stat, but every read of it fails
#endif
  for (const std::string& path : paths) {
    store->State().ResetCounts();
    listener.messages.clear();
    LoadRealtimeLog(path, *store, listener);  // returns at once, without blocking
    LoadWodLog(path, *store, listener);
    EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 0) << path;
    // Two messages for each path, one from each loader call.
    EXPECT_EQ(listener.messages.size(), 2u) << path;
  }
}

// Appends lines to the log while the reader is in the middle of it.
class AppendingListener : public RecordingListener {
 public:
  std::string path;
  // The lines are appended only when the count first reaches 1, so the reader meets bytes written
  // after it opened the file, and only once.
  void RecordCounted(int32_t n) override {
    RecordingListener::RecordCounted(n);
    if (n != 1) return;
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << MarkerLine({{0, "late"}}) << "\r\n" << MarkerLine({{0, "later"}}) << "\r\n";
  }
};

TEST_F(HostileLog, ALogThatGrowsWhileItIsRead) {
  AppendingListener growing;
  growing.path = folder.Write("grow_rt.log", CrLfLines({kHeaderLine, MarkerLine({{0, "first"}})}));
  LoadRealtimeLog(growing.path, *store, growing);
  // Three frames show that the reader goes on to the file's current end, not to its size when it
  // was opened.
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 3);
  EXPECT_EQ(store->Realtime(3).Field(0), "later");
}
