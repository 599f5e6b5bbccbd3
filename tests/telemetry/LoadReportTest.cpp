/*
 * Checks the per-kind load report that ReadLogSet fills: lines skipped, short, beyond capacity and
 * with bad hex pairs. Also checks the words that CapacityNotice builds from the counts when a log
 * holds more records than the table.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LogLines.h"
#include "RecordingListener.h"
#include "TempFolder.h"
#include "telemetry/LoadReport.h"
#include "telemetry/LogSet.h"

using namespace telemetry;

TEST(LoadReport, CountsWhatTheReadersPassedOverOrCouldNotTakeWhole) {
  TempFolder folder;
  auto store = std::make_unique<TelemetryStore>();
  RecordingListener listener;
  // "not a frame" and the empty line are skipped (2), and "QUOLAR-1,short" is a short frame (1).
  const std::string log = folder.Write(
      "pass_rt.log", CrLfLines({kHeaderLine, "not a frame", "",
                                MarkerLine({{4, "17"}, {68, "656E2D4742ZZ41"}}), "QUOLAR-1,short",
                                MarkerLine({{4, "18"},
                                            {68,
                                             "656E2D474220"
                                             "41G142"}})}));
  std::string wod;
  // Builds the line "T,1,2,…,20": a label and then 20 columns.
  for (int c = 0; c <= 20; ++c) wod += (c ? "," : "T") + (c ? std::to_string(c) : "");
  folder.Write("pass_wo.log", wod + "\r\nT2,1,2\r\nnocomma\r\n");
  // Only the real-time path goes to ReadLogSet; the WOD and HRD reports show it also reads the _wo
  // and _hr logs next to it.
  folder.Write("pass_hr.log", wod + "\r\n");

  store->State().ResetCounts();
  ReadLogSet({log}, *store, listener);
  EXPECT_EQ(store->State().Report(telemetry::LogKind::Realtime).skippedLines, 2);
  EXPECT_EQ(store->State().Report(telemetry::LogKind::Realtime).shortLines, 1);
  EXPECT_EQ(store->State().Report(telemetry::LogKind::Realtime).beyondCapacity, 0);
  EXPECT_EQ(store->State().Report(telemetry::LogKind::Realtime).badHexPairs,
            2);  // "ZZ" in a tag, "G1" in a message
  EXPECT_EQ(store->State().Report(telemetry::LogKind::Wod).shortLines, 2);  // "1,2" and "nocomma"
  EXPECT_EQ(store->State().Report(telemetry::LogKind::Hrd).shortLines,
            0);  // 20 columns cover the 16 kept
  EXPECT_EQ(store->State().Fitter.Slot(18).text, "AB");

  // ResetCounts clears the reports as well as the counts.
  store->State().ResetCounts();
  EXPECT_EQ(store->State().Report(telemetry::LogKind::Realtime).skippedLines, 0);
}

TEST(LoadReport, SaysInWordsWhenALogHasMoreRecordsThanTheTable) {
  const struct {
    int32_t realtime, wod, hrd;
    const char* notice;
  } cases[] = {
      {50000, 50000, 0, ""},
      {150000, 10, 10, "150000 frames, 50000 shown: raise RECORDS in conf.ini"},
      {1, 60000, 50001,
       "60000 WOD records, 50000 shown, 50001 HRD records, 50000 shown: raise RECORDS in conf.ini"},
  };
  auto store = std::make_unique<TelemetryStore>();
  for (const auto& c : cases) {
    store->State().Count(telemetry::LogKind::Realtime) = c.realtime;
    store->State().Count(telemetry::LogKind::Wod) = c.wod;
    store->State().Count(telemetry::LogKind::Hrd) = c.hrd;
    EXPECT_EQ(CapacityNotice(*store), c.notice);
  }
}
