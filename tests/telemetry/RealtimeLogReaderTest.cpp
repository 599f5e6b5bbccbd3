/*
 * Tests the real-time log reader. After the first line, each line holding the marker text, matched
 * with its case, becomes a record split at commas into at most 69 columns. Column 2 gives the time
 * label with " UTC" added, and column 4 gives the frame number from its first two characters.
 * Column 68 carries a hex payload decoded into the store's fitter slots. Counts add up over the
 * files of one command, the listener hears each step and can stop the read, and a command ending
 * with no records gets a message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "LogLines.h"
#include "RecordingListener.h"
#include "TempFolder.h"
#include "telemetry/LogReaders.h"

using namespace telemetry;

class RealtimeLogReader : public ::testing::Test {
 protected:
  std::unique_ptr<TelemetryStore> store = std::make_unique<TelemetryStore>();
  RecordingListener listener;
  TempFolder folder;

  // Returns the outcome so a test can see a stop. The name parameter lets several files of one
  // command be written side by side.
  LoadOutcome Load(std::string_view bytes, const char* name = "pass_rt.log") {
    return LoadRealtimeLog(folder.Write(name, bytes), *store, listener);
  }
};

TEST_F(RealtimeLogReader, StoresMarkerLinesAfterTheHeaderInOrder) {
  Load(CrLfLines({MarkerLine({{0, "header"}}),  // line 1 is never a record
                  MarkerLine({{0, "first"}, {2, "2017-03-02 12:34:56"}}), "no marker here",
                  "quolar-1 in lower case", MarkerLine({{0, "second"}})}));
  // Two records remain: the header line, the line without a marker and the lower-case line are all
  // skipped.
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 2);
  EXPECT_EQ(store->Realtime(1).Field(0), "first");
  EXPECT_EQ(store->Realtime(1).TimeLabel(), "2017-03-02 12:34:56 UTC");
  EXPECT_EQ(store->Realtime(2).Field(0), "second");
  // Columns the test does not set keep MarkerLine's own text, here "c67".
  EXPECT_EQ(store->Realtime(2).Field(67), "c67");
  EXPECT_EQ(store->State().CurrentTimeLabel, "2017-03-02 12:34:56 UTC");
  EXPECT_TRUE(listener.messages.empty());
}

TEST_F(RealtimeLogReader, TellsTheListenerEachStepInOrder) {
  Load(CrLfLines({kHeaderLine, MarkerLine(), MarkerLine()}));
  const std::string path = folder.PathOf("pass_rt.log");
  // Each record is counted before it is stored, and "idle" comes before "finished".
  EXPECT_EQ(listener.events,
            (std::vector<std::string>{"busy", "status " + path, "counted 1", "stored 1",
                                      "counted 2", "stored 2", "idle", "finished"}));
}

TEST_F(RealtimeLogReader, MarkerAnywhereMakesARecordAndExtraColumnsAreDropped) {
  Load(CrLfLines({kHeaderLine, "x,y,z,SAT,4,QUOLAR-1 inside column five",
                  MarkerLine({{68, "414243"}}) + ",extra,columns"}));
  // The marker inside column five still makes the line a record. The columns after 68 are cut,
  // leaving FieldCount 69.
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 2);
  EXPECT_EQ(store->Realtime(1).Field(5), "QUOLAR-1 inside column five");
  EXPECT_EQ(store->Realtime(2).Field(68), "414243");
  EXPECT_EQ(store->Realtime(2).FieldCount(), 69);
}

TEST_F(RealtimeLogReader, ShortLinesLeaveNothingOfAnEarlierRecord) {
  Load(CrLfLines({kHeaderLine, MarkerLine({{4, "17"}}), MarkerLine({{4, "17"}})}));
  // ResetCounts makes the second load reuse slots 1 and 2, which still hold records whose column 4
  // is "17".
  store->State().ResetCounts();
  Load(CrLfLines({kHeaderLine, "QUOLAR-1,x", "a,b,2017-03-03 01:02:03,QUOLAR-1"}));
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 2);
  EXPECT_EQ(store->Realtime(1).Field(0), "QUOLAR-1");
  // Record 1 has only columns 0 and 1, so columns 5 and 68 read empty rather than the earlier
  // record's text.
  EXPECT_EQ(store->Realtime(1).Field(5), "");
  EXPECT_EQ(store->Realtime(1).Field(68), "");
  EXPECT_EQ(store->Realtime(1).TimeLabel(), "");  // no column 2: no time label of its own
  EXPECT_EQ(store->Realtime(2).TimeLabel(), "2017-03-03 01:02:03 UTC");
  EXPECT_EQ(store->State().CurrentFrameNumber, 0);  // no column 4: frame 0, not the previous frame
}

TEST_F(RealtimeLogReader, FrameNumberFromTheFirstTwoCharactersOfFrameId) {
  const struct {
    const char* frameId;
    int frame;
  } cases[] = {{"17", 17}, {" 5", 5}, {"123", 12}, {"ab", 0}, {"", 0},
               {"-9", -9}, {".5", 0}, {"1.", 1},   {"9 ", 9}};
  // Only the first two characters are read: "123" gives 12, " 5" gives 5 and ".5" gives 0.
  for (const auto& c : cases) EXPECT_EQ(FrameNumber(c.frameId), c.frame) << c.frameId;
}

TEST_F(RealtimeLogReader, FilesWithoutRecordsShowTheMessage) {
  for (const char* bytes : {"", "QUOLAR-1 header only\r\n", "header\r\nno marker\r\n"}) {
    // Counts are reset and messages cleared for each file. Counts add up, and the message only
    // comes when the total is zero.
    store->State().ResetCounts();
    listener.messages.clear();
    Load(bytes);
    EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 0);
    EXPECT_EQ(listener.messages, std::vector<std::string>{"no Quolar-1 telemetry found"});
  }
  store->State().ResetCounts();
  listener.messages.clear();
  LoadRealtimeLog(folder.PathOf("missing_rt.log"), *store, listener);
  EXPECT_EQ(listener.messages, std::vector<std::string>{"no Quolar-1 telemetry found"});
}

TEST_F(RealtimeLogReader, CountsAddUpOverFilesOfOneCommand) {
  Load(CrLfLines({kHeaderLine, MarkerLine({{0, "a"}}), MarkerLine({{0, "b"}})}), "a_rt.log");
  // b holds only a header, yet no message comes, because a and c bring records to the same
  // command.
  Load(CrLfLines({kHeaderLine}), "b_rt.log");  // no message: the command has records
  Load(CrLfLines({kHeaderLine, MarkerLine({{0, "c"}})}), "c_rt.log");
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 3);
  EXPECT_EQ(store->Realtime(3).Field(0), "c");
  EXPECT_TRUE(listener.messages.empty());
}

TEST_F(RealtimeLogReader, DecodesFitterMessagesOfEveryMarkerLine) {
  Load(CrLfLines({kHeaderLine,
                  MarkerLine({{4, "19"},
                              {68,
                               "656E2D474220"
                               "4869"}}),
                  MarkerLine({{4, "20"}, {68, "FF00"}})}));
  // The fitter slot is picked by the frame number in column 4, so the two payloads land in slots
  // 19 and 20.
  EXPECT_EQ(store->State().Fitter.Slot(19).text, "Hi");
  EXPECT_EQ(store->State().Fitter.Slot(20).text, kDebugFitterText);
  // CurrentFrameNumber follows the last record read.
  EXPECT_EQ(store->State().CurrentFrameNumber, 20);
  EXPECT_EQ(store->State().Fitter.Diagnostics().size(), 2u);
}

TEST_F(RealtimeLogReader, BeyondTheTableLinesAreCountedButNotStored) {
  std::string log = std::string(kHeaderLine) + "\r\n";
  const std::string line = MarkerLine({{0, "kept"}}) + "\r\n";
  for (int i = 0; i < kDefaultTableSlots; ++i) log += line;
  log += MarkerLine({{0, "lost"},
                     {4, "23"},
                     {68,
                      "656E2D474220"
                      "4F4B"}}) +
         "\r\n";
  Load(log);
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), kDefaultTableSlots + 1);
  EXPECT_EQ(store->Realtime(kDefaultTableSlots).Field(0), "kept");
  EXPECT_EQ(store->State().Fitter.Slot(23).text, "OK");  // its own message is still decoded
  const auto& events = listener.events;
  // The line beyond the table is counted but never stored. The literal 50001 matches only a
  // default of 50000 slots.
  EXPECT_NE(std::find(events.begin(), events.end(), "counted 50001"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), "stored 50001"), events.end());
}

TEST_F(RealtimeLogReader, StopsWhenTheListenerAsks) {
  // Stopped once the second record is counted: it is not stored, so it is not counted either.
  listener.stopAfterCounted = 2;
  EXPECT_EQ(Load(CrLfLines({kHeaderLine, MarkerLine(), MarkerLine(), MarkerLine()})),
            LoadOutcome::Stopped);
  // Outcome Stopped, one record kept, and "idle" as the last event, so no "finished" follows a
  // stop.
  EXPECT_EQ(store->Count(LogKind::Realtime), 1);
  EXPECT_EQ(listener.events.back(), "idle");
}
