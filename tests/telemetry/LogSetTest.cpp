/*
 * Tests reading a list of real-time logs, each followed by its WOD and HRD sibling logs, whose
 * paths come from rewriting the real-time path. Real-time records add up over the whole list. The
 * WOD and HRD counts left at the end are those of the last entry read. Every sibling load reports
 * a count line and, when it finds nothing, a message. A path that is its own sibling is read only
 * once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LogLines.h"
#include "RecordingListener.h"
#include "TempFolder.h"
#include "telemetry/LogSet.h"

using namespace telemetry;

// Every "rt" is replaced, not only the one before ".log": "/Reports" holds "rt" and becomes
// "/Repowos". Upper-case "RT" matches nothing, so that path and the empty path come back
// unchanged.
TEST(LogSet, SiblingPathsReplaceEveryRtCaseSensitively) {
  const struct {
    const char* path;
    const char* wod;
    const char* hrd;
  } cases[] = {
      {"/logs/pass_rt.log", "/logs/pass_wo.log", "/logs/pass_hr.log"},
      {"/Reports/pass_rt.log", "/Repowos/pass_wo.log", "/Repohrs/pass_hr.log"},
      {"/logs/PASS_RT.log", "/logs/PASS_RT.log", "/logs/PASS_RT.log"},
      {"/logs/rt_rt.log", "/logs/wo_wo.log", "/logs/hr_hr.log"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WodPathFor(c.path), c.wod);
    EXPECT_EQ(HrdPathFor(c.path), c.hrd);
  }
}

TEST(LogSet, ReadsEachEntryWithItsSiblingsInOrder) {
  TempFolder folder;
  auto store = std::make_unique<TelemetryStore>();
  RecordingListener listener;
  const std::string a = folder.Write("a_rt.log", CrLfLines({kHeaderLine, MarkerLine({{0, "a"}})}));
  folder.Write("a_wo.log", "TA,1\r\n");
  folder.Write("a_hr.log", "TA,1\r\nTB,2\r\n");
  const std::string b = folder.Write("b_rt.log", CrLfLines({kHeaderLine, MarkerLine({{0, "b"}})}));
  folder.Write("b_wo.log", "TB,2\r\nTC,3\r\n");  // b has no HRD log

  ReadLogSet({a, b}, *store, listener);
  // Real-time counts add over the list: one record from each file, with b's record in slot 2.
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 2);
  EXPECT_EQ(store->Realtime(2).Field(0), "b");
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Wod), 2);  // the last entry's siblings
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Hrd), 0);
  // CurrentLogPath names the last path tried, the missing b_hr.log, not the last file that
  // existed.
  EXPECT_EQ(store->State().CurrentLogPath, folder.PathOf("b_hr.log"));
  EXPECT_EQ(listener.messages, std::vector<std::string>{"no Quolar-1 HRD telemetry found"});
  // There is one count line per sibling load, missing ones included: two entries times two
  // siblings gives 4. The real-time loads add none.
  EXPECT_EQ(listener.countLines.size(), 4u);
}

TEST(LogSet, MissingSiblingsOfEveryEntryEachBringTheirMessage) {
  TempFolder folder;
  auto store = std::make_unique<TelemetryStore>();
  RecordingListener listener;
  std::vector<std::string> list;
  for (const char* name : {"x_rt.log", "y_rt.log", "z_rt.log"}) {
    list.push_back(folder.Write(name, CrLfLines({kHeaderLine, MarkerLine()})));
  }
  ReadLogSet(list, *store, listener);
  // Each of the three entries lacks both its WOD and its HRD log, so 3 × 2 = 6 messages. The
  // real-time logs hold marker lines and add none.
  EXPECT_EQ(listener.messages.size(), 6u);
}

// A log whose path holds no "rt" (a WOD log chosen by mistake) would be its own sibling: it is
// read once, as the real-time log it was chosen as, and the user is told why the rest is not.
TEST(LogSet, ASiblingThatIsTheChosenLogItselfIsNotRead) {
  TempFolder folder;
  auto store = std::make_unique<TelemetryStore>();
  RecordingListener listener;
  const std::string path = folder.Write("pass_wo.log", "2017-03-02 12:00:00,1,2,3\r\n");
  ReadLogSet({path}, *store, listener);
  for (LogKind kind : {LogKind::Realtime, LogKind::Wod, LogKind::Hrd}) {
    EXPECT_EQ(store->Count(kind), 0);
  }
  EXPECT_EQ(listener.messages, std::vector<std::string>{"no Quolar-1 telemetry found"});
  // With no count line at all, neither sibling load ran.
  EXPECT_TRUE(listener.countLines.empty());
  ASSERT_EQ(listener.notices.size(), 1u);
  EXPECT_NE(listener.notices[0].find(path), std::string::npos);
  EXPECT_NE(listener.notices[0].find("WOD and HRD"), std::string::npos);
}
