/*
 * Tests the WOD and HRD log readers. The text before a line's first comma is its time label,
 * stored in file order. The rest of each line is sorted as text across the whole log and then
 * split into numbered values, so a slot's label and values can come from different lines. Each
 * load sets the table's count, reports one count line, and gives a message when it finds no
 * records.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RecordingListener.h"
#include "TempFolder.h"
#include "telemetry/LogReaders.h"
#include "telemetry/LogTypes.h"

using namespace telemetry;

class OrbitLogReader : public ::testing::Test {
 protected:
  std::unique_ptr<TelemetryStore> store = std::make_unique<TelemetryStore>();
  RecordingListener listener;
  TempFolder folder;

  // Always writes the same file name, so each call overwrites the previous log before reading it.
  std::string Wod(std::string_view bytes) {
    const std::string path = folder.Write("pass_wo.log", bytes);
    LoadWodLog(path, *store, listener);
    return path;
  }
};

TEST_F(OrbitLogReader, TimeLabelsInFileOrderValuesInTextOrder) {
  const std::string path = Wod("T1,9,1\r\nT2,10,2\r\nT3,11,3\r\n");
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Wod), 3);
  EXPECT_EQ(store->Wod(1).TimeLabel, "T1");
  EXPECT_EQ(store->Wod(3).TimeLabel, "T3");
  // "10," sorts before "11," and "9,"
  EXPECT_EQ(store->Wod(1).Values[1], 10);
  // The remainders "9,1", "10,2" and "11,3" sort as "10,2", "11,3", "9,1", so the record labelled
  // T3 gets the values of the line labelled T1.
  EXPECT_EQ(store->Wod(2).Values[1], 11);
  EXPECT_EQ(store->Wod(3).Values[1], 9);
  EXPECT_EQ(store->Wod(3).Values[2], 1);
  EXPECT_EQ(listener.countLines, std::vector<std::string>{"3 WOD records in " + path + " found"});
  EXPECT_TRUE(listener.messages.empty());
}

TEST_F(OrbitLogReader, BlankAndCommaLessLinesCountAndLeaveNoStaleData) {
  // The first load fills three slots with nonzero values, so any value the second load left behind
  // would show.
  Wod("old1,1,2,3\r\nold2,4,5,6\r\nold3,7,8,9\r\n");
  Wod("\r\nnocomma\r\nT3,5\r\n");
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Wod), 3);
  EXPECT_EQ(store->Wod(1).TimeLabel, "");  // blank line: no label of its own
  EXPECT_EQ(store->Wod(2).TimeLabel, "");  // no comma: no label either
  EXPECT_EQ(store->Wod(3).TimeLabel, "T3");
  // remainders "", "5", "nocomma" in that order; missing columns read 0
  for (int j = 1; j <= TypeOf(LogKind::Wod).valueCount; ++j)
    EXPECT_EQ(store->Wod(1).Values[j], 0) << j;
  EXPECT_EQ(store->Wod(2).Values[1], 5);
  EXPECT_EQ(store->Wod(2).Values[2], 0);
  EXPECT_EQ(store->Wod(3).Values[1], 0);
}

TEST_F(OrbitLogReader, ColumnsBeyondTheKeptOnesAreIgnored) {
  std::string line = "T";
  for (int c = 1; c <= 25; ++c) line += "," + std::to_string(c);
  Wod(line + "\r\n");
  EXPECT_EQ(store->Wod(1).Values[20], 20);
  // Values[0] is never filled; value columns start at 1.
  EXPECT_EQ(store->Wod(1).Values[0], 0);

  // This log ends its lines with LF alone, which is read as well.
  const std::string path = folder.Write("pass_hr.log", line + "\nT2,,1 2,x\n");
  LoadHrdLog(path, *store, listener);
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Hrd), 2);
  EXPECT_EQ(store->Hrd(2).TimeLabel, "T2");
  // ",1 2,x" sorts before "1,2,..."
  EXPECT_EQ(store->Hrd(1).Values[1], 0);
  // "1 2" reads 12 because the space is skipped, and "x" reads 0.
  EXPECT_EQ(store->Hrd(1).Values[2], 12);
  EXPECT_EQ(store->Hrd(1).Values[3], 0);
  EXPECT_EQ(store->Hrd(2).Values[1], 1);
  EXPECT_EQ(store->Hrd(2).Values[16], 16);
}

TEST_F(OrbitLogReader, MissingOrEmptyLogsReportNoTelemetryAndKeepTheTable) {
  Wod("T1,1\r\n");
  const std::string missing = folder.PathOf("none_wo.log");
  LoadWodLog(missing, *store, listener);
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Wod), 0);
  EXPECT_EQ(store->Wod(1).TimeLabel, "T1");
  // A missing log still gets a count line with zero records. Its count drops to 0, while the slots
  // keep the earlier values.
  EXPECT_EQ(listener.countLines.back(), "0 WOD records in " + missing + " found");
  EXPECT_EQ(listener.messages, std::vector<std::string>{"no Quolar-1 WOD telemetry found"});

  LoadHrdLog(folder.Write("empty_hr.log", ""), *store, listener);
  EXPECT_EQ(listener.messages.back(), "no Quolar-1 HRD telemetry found");
  LoadHrdLog(folder.Path(), *store, listener);  // a folder is no log
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Hrd), 0);
}

TEST_F(OrbitLogReader, LongLogsCountEveryLineAndStoreTheFirstSlots) {
  std::string log;
  for (int i = 0; i < kDefaultTableSlots + 5; ++i)
    log += "T" + std::to_string(i) + "," + std::to_string(100000 + i) + "\n";
  Wod(log);
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Wod), kDefaultTableSlots + 5);
  EXPECT_EQ(store->Wod(kDefaultTableSlots).TimeLabel, "T49999");
  EXPECT_EQ(store->Wod(kDefaultTableSlots).Values[1], 100000 + kDefaultTableSlots - 1);
}

TEST_F(OrbitLogReader, ReadingTheSameLogTwiceGivesTheSameTable) {
  const char* log = "T1,3,a\r\nT2,1,b\r\nT3,2,c\r\n";
  Wod(log);
  const double first = store->Wod(1).Values[1];
  Wod(log);
  EXPECT_EQ(store->Wod(1).Values[1], first);
  // The count is 3, not 6, because a WOD load sets the count instead of adding to it. The text
  // sort puts "1,b" first both times.
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Wod), 3);
}
