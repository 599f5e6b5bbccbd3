// A station's watcher while the archive's server is stopped and started again: the fault is told
// once, what was written meanwhile comes in once the server is back, and the archive ends as a
// clean import of the files. Stops the test command's shared server: run alone.
#include <signal.h>

#include <cstdlib>

#include "WatchFixture.h"

namespace {

void Server(const char* command) {
  const char* control = std::getenv("QUOLAR_TEST_POSTGRES_CONTROL");
  ASSERT_NE(control, nullptr) << "run the test through scripts/with-postgres.sh";
  ASSERT_EQ(std::system((std::string(control) + " " + command).c_str()), 0) << command;
}

using WatchServer = WatchFixture;

TEST_P(WatchServer, TheServerLostForAWhileIsToldAndWhatCameMeanwhileIsImportedOnceBack) {
  const std::string logs = folder.PathOf("east");
  const std::string log = logs + "/a_rt.log";
  Append(log, std::string(kHeaderLine) + "\r\n" + Frame("2017-03-02 12:00:00", "A1"));
  const std::string archive = Archive("restarted");
  StartWatch(logs, archive);
  ASSERT_NE(NextLine(20000), "{}");

  Server("stop");
  Append(log, Frame("2017-03-02 12:00:12", "A2"));
  QByteArray told;
  const QDeadlineTimer deadline(15000);
  while (told.indexOf("trying again") < 0 && !deadline.hasExpired()) {
    watcher.waitForReadyRead(500);
    told += watcher.readAllStandardError();
  }
  EXPECT_NE(told.indexOf("the import stopped"), -1) << told.toStdString();
  EXPECT_EQ(NextLine(1000), "{}");
  Append(log, Frame("2017-03-02 12:00:24", "A3"));
  Server("start");
  EXPECT_EQ(NextLine(20000), Text({{"file", QString::fromStdString(log)},
                                   {"frames_new", 2},
                                   {"frames_duplicate", 0},
                                   {"wod_new", 0},
                                   {"hrd_new", 0}}));

  ::kill(static_cast<pid_t>(watcher.processId()), SIGTERM);
  ASSERT_TRUE(watcher.waitForFinished(10000));
  EXPECT_EQ(watcher.exitCode(), 0);
  const std::string clean = Archive("restarted_clean");
  Output({"--import", QString::fromStdString(logs), "--archive", QString::fromStdString(clean)});
  EXPECT_EQ(PassesOf(archive), PassesOf(clean));
  EXPECT_EQ(TotalsOf(archive), TotalsOf(clean));
}

INSTANTIATE_TEST_SUITE_P(Archives, WatchServer, ::testing::Values(true),
                         [](const auto&) { return "PostgreSQL"; });

}  // namespace
