#include <gtest/gtest.h>

#include <memory>

#include "LogLines.h"
#include "RecordingListener.h"
#include "TempFolder.h"
#include "telemetry/LogSet.h"

using namespace telemetry;

TEST(LoadReport, CountsWhatTheReadersPassedOverOrCouldNotTakeWhole) {
  TempFolder folder;
  auto store = std::make_unique<TelemetryStore>();
  RecordingListener listener;
  const std::string log = folder.Write(
      "pass_rt.log", CrLfLines({kHeaderLine, "not a frame", "",
                                MarkerLine({{4, "17"}, {68, "656E2D4742ZZ41"}}), "QUOLAR-1,short",
                                MarkerLine({{4, "18"},
                                            {68,
                                             "656E2D474220"
                                             "41G142"}})}));
  std::string wod;
  for (int c = 0; c <= 20; ++c) wod += (c ? "," : "T") + (c ? std::to_string(c) : "");
  folder.Write("pass_wo.log", wod + "\r\nT2,1,2\r\nnocomma\r\n");
  folder.Write("pass_hr.log", wod + "\r\n");

  store->ResetCounts();
  ReadLogSet({log}, *store, listener);
  EXPECT_EQ(store->RealtimeLoadReport.skippedLines, 2);
  EXPECT_EQ(store->RealtimeLoadReport.shortLines, 1);
  EXPECT_EQ(store->RealtimeLoadReport.beyondCapacity, 0);
  EXPECT_EQ(store->RealtimeLoadReport.badHexPairs, 2);  // "ZZ" in a tag, "G1" in a message
  EXPECT_EQ(store->WodLoadReport.shortEntries, 2);      // "1,2" and "nocomma"
  EXPECT_EQ(store->HrdLoadReport.shortEntries, 0);      // 20 columns cover the 16 kept
  EXPECT_EQ(store->Fitter.Slot(18).text, "AB");

  store->ResetCounts();
  EXPECT_EQ(store->RealtimeLoadReport.skippedLines, 0);
}
