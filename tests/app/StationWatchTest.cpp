// A station's watcher beside a receiving program that writes: lines come out soon after each
// write, faults are told and gone round, and the archive ends as a clean import of the files.
#include <signal.h>

#include <QJsonObject>

#include "WatchFixture.h"

namespace {

std::string Batch(const std::string& file, int framesNew, int framesDuplicate, int wodNew = 0) {
  return WatchFixture::Text({{"file", QString::fromStdString(file)},
                             {"frames_new", framesNew},
                             {"frames_duplicate", framesDuplicate},
                             {"wod_new", wodNew},
                             {"hrd_new", 0}});
}

using StationWatch = WatchFixture;

TEST_P(StationWatch, WhatIsWrittenIsImportedSoonAndTheEndEqualsACleanImport) {
  const std::string logs = folder.PathOf("east");
  const std::string day1 = logs + "/day1_rt.log";
  Append(day1, std::string(kHeaderLine) + "\r\n" + Frame("2017-03-02 12:00:00", "A1"));
  const std::string archive = Archive("watched");
  StartWatch(logs, archive);
  EXPECT_EQ(NextLine(20000), Batch(day1, 1, 0));

  // Appended in pieces: a half-written line waits for its end.
  const std::string third = Frame("2017-03-02 12:00:24", "A3");
  Append(day1, Frame("2017-03-02 12:00:12", "A2") + third.substr(0, 30));
  EXPECT_EQ(NextLine(), Batch(day1, 1, 0));
  Append(day1, third.substr(30));
  EXPECT_EQ(NextLine(), Batch(day1, 1, 0));
  // Its WOD log, then a new folder of a new day.
  Append(logs + "/day1_wo.log", "2017-03-02 12:00:00,1,2,3\r\n");
  EXPECT_EQ(NextLine(), Batch(logs + "/day1_wo.log", 0, 0, 1));
  const std::string day2 = logs + "/day2/day2_rt.log";
  Append(day2, std::string(kHeaderLine) + "\r\n" + Frame("2017-03-03 12:00:00", "B1"));
  EXPECT_EQ(NextLine(), Batch(day2, 1, 0));
  // A garbage tail: told about, nothing taken from it, and the watcher goes on.
  static constexpr char kGarbage[] = "\x01\xff garbage without a marker\r\n";
  Append(day2, std::string(kGarbage, sizeof kGarbage - 1));
  Append(day2, Frame("2017-03-03 12:00:12", "B2"));
  EXPECT_EQ(NextLine(), Batch(day2, 1, 0));
  // The log written again from its start (another header), with one more frame: read again from
  // its start, its frames merged as duplicates.
  {
    std::ofstream rewrite(day1, std::ios::binary | std::ios::trunc);
    rewrite << kHeaderLine << ",Rewritten\r\n"
            << Frame("2017-03-02 12:00:00", "A1") << Frame("2017-03-02 12:00:12", "A2") << third
            << Frame("2017-03-02 12:00:36", "A4");
  }
  EXPECT_EQ(NextLine(), Batch(day1, 1, 3));

  ::kill(static_cast<pid_t>(watcher.processId()), SIGTERM);
  ASSERT_TRUE(watcher.waitForFinished(10000));
  EXPECT_EQ(watcher.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(watcher.exitCode(), 0);
  EXPECT_NE(watcher.readAllStandardError().indexOf("stopped"), -1);

  const std::string clean = Archive("clean");
  ASSERT_EQ(
      Output({"--import", QString::fromStdString(logs), "--archive", QString::fromStdString(clean)})
          .isEmpty(),
      false);
  EXPECT_EQ(PassesOf(archive), PassesOf(clean));
  EXPECT_EQ(TotalsOf(archive), TotalsOf(clean));
}

TEST_P(StationWatch, AWatchedFolderThatGoesAndComesBackIsToldAndWatchedAgain) {
  const std::string logs = folder.PathOf("east");
  Append(logs + "/a_rt.log",
         std::string(kHeaderLine) + "\r\n" + Frame("2017-03-02 12:00:00", "A1"));
  StartWatch(logs, Archive("moved"));
  EXPECT_EQ(NextLine(20000), Batch(logs + "/a_rt.log", 1, 0));
  std::filesystem::rename(logs, folder.PathOf("elsewhere"));
  const QDeadlineTimer deadline(15000);
  QByteArray told;
  while (told.indexOf("missing") < 0 && !deadline.hasExpired()) {
    watcher.waitForReadyRead(500);
    told += watcher.readAllStandardError();
  }
  EXPECT_NE(told.indexOf("is missing"), -1) << told.toStdString();
  std::filesystem::rename(folder.PathOf("elsewhere"), logs);
  Append(logs + "/a_rt.log", Frame("2017-03-02 12:00:12", "A2"));
  EXPECT_EQ(NextLine(15000), Batch(logs + "/a_rt.log", 1, 0));
  ::kill(static_cast<pid_t>(watcher.processId()), SIGINT);
  ASSERT_TRUE(watcher.waitForFinished(10000));
  EXPECT_EQ(watcher.exitCode(), 0);
}

// Killed outright (kill -9, a power cut): the next start goes on where the archive says, and the
// archive ends as a clean import of the files.
TEST_P(StationWatch, AfterAKillTheNextStartGoesOnWhereTheArchiveSays) {
  const std::string logs = folder.PathOf("east");
  const std::string log = logs + "/a_rt.log";
  Append(log, std::string(kHeaderLine) + "\r\n" + Frame("2017-03-02 12:00:00", "A1") +
                  Frame("2017-03-02 12:00:12", "A2"));
  const std::string archive = Archive("killed");
  StartWatch(logs, archive);
  EXPECT_EQ(NextLine(20000), Batch(log, 2, 0));
  ::kill(static_cast<pid_t>(watcher.processId()), SIGKILL);
  ASSERT_TRUE(watcher.waitForFinished(10000));

  Append(log, Frame("2017-03-02 12:00:24", "A3"));
  StartWatch(logs, archive);
  EXPECT_EQ(NextLine(20000), Batch(log, 1, 0));
  ::kill(static_cast<pid_t>(watcher.processId()), SIGTERM);
  ASSERT_TRUE(watcher.waitForFinished(10000));
  const std::string clean = Archive("killed_clean");
  Output({"--import", QString::fromStdString(logs), "--archive", QString::fromStdString(clean)});
  EXPECT_EQ(PassesOf(archive), PassesOf(clean));
  EXPECT_EQ(TotalsOf(archive), TotalsOf(clean));
}

INSTANTIATE_TEST_SUITE_P(Archives, StationWatch, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

}  // namespace
