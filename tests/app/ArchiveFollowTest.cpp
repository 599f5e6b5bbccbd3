// quolar-viewer --follow --archive beside stations that import: each import shows as one line
// soon after it, on a file and on the test command's PostgreSQL server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstdlib>
#include <filesystem>

#include "LogLines.h"
#include "TempFolder.h"
#include "archive/Database.h"

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
}

QJsonObject NextLine(QProcess& process, int milliseconds) {
  const QDeadlineTimer deadline(milliseconds);
  while (!process.canReadLine()) {
    if (deadline.hasExpired() || !process.waitForReadyRead(deadline.remainingTime())) return {};
  }
  return QJsonDocument::fromJson(process.readLine()).object();
}

QJsonObject Line(int frames, int passes, const char* lastTime, QStringList stations) {
  return {{"frames", frames},
          {"passes", passes},
          {"last_time", lastTime},
          {"stations", QJsonArray::fromStringList(stations)}};
}

class ArchiveFollow : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    EnsureApplication();
    if (GetParam()) {
      const char* server = std::getenv("QUOLAR_TEST_POSTGRES");
      if (server != nullptr && std::string_view(server) == "off") GTEST_SKIP();
      ASSERT_TRUE(server != nullptr && *server != '\0') << "run through scripts/with-postgres.sh";
      archive::OpenPostgresDatabase(server)->Execute(
          "DROP SCHEMA IF EXISTS archive_follow CASCADE; CREATE SCHEMA archive_follow");
      target_ = std::string(server) + " options='-csearch_path=archive_follow'";
    } else {
      target_ = folder.PathOf("archive.sqlite");
    }
  }

  int Import(const std::string& station) {
    QProcess import;
    import.start(QUOLAR_VIEWER, {"--import", QString::fromStdString(folder.PathOf(station)),
                                 "--archive", QString::fromStdString(target_)});
    import.waitForFinished(60000);
    return import.exitCode();
  }

  void Write(const std::string& station, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(folder.PathOf(station));
    folder.Write(station + "/" + name, bytes);
  }

  TempFolder folder;
  std::string target_;
};

// The follower looks twice a second; the waits leave room for a sanitizer build.
TEST_P(ArchiveFollow, EachImportShowsAsALineSoonAfterItUntilInputEnds) {
  if (!GetParam()) {
    // Following reads: an archive that is not there is not made.
    QProcess missing;
    missing.start(QUOLAR_VIEWER, {"--follow", "--archive", QString::fromStdString(target_)});
    ASSERT_TRUE(missing.waitForFinished(30000));
    EXPECT_EQ(missing.exitCode(), 1);
    EXPECT_FALSE(std::filesystem::exists(target_));
  }
  std::filesystem::create_directories(folder.PathOf("east"));
  for (const char* name : {"pass_rt.log", "pass_wo.log", "pass_hr.log"}) {
    std::filesystem::copy_file(std::string(QUOLAR_SAMPLES) + "/" + name,
                               folder.PathOf(std::string("east/") + name));
  }
  ASSERT_EQ(Import("east"), 0);

  QProcess follower;
  follower.start(QUOLAR_VIEWER, {"--follow", "--archive", QString::fromStdString(target_)});
  ASSERT_TRUE(follower.waitForStarted());
  EXPECT_EQ(NextLine(follower, 20000), Line(300, 1, "2017-03-02T13:03:58Z", {"east"}));

  // The same pass heard at a second station: the same frames, both stations.
  std::filesystem::create_directories(folder.PathOf("west"));
  std::filesystem::copy_file(std::string(QUOLAR_SAMPLES) + "/pass_rt.log",
                             folder.PathOf("west/pass_rt.log"));
  ASSERT_EQ(Import("west"), 0);
  EXPECT_EQ(NextLine(follower, 3000), Line(300, 1, "2017-03-02T13:03:58Z", {"east", "west"}));

  // A later pass at the second station alone.
  Write("west", "later_rt.log",
        std::string(kHeaderLine) + "\r\n" +
            CrLfLines({MarkerLine({{2, "2017-03-03 09:00:00"}, {68, "A1"}}),
                       MarkerLine({{2, "2017-03-03 09:00:12"}, {68, "A2"}})}));
  ASSERT_EQ(Import("west"), 0);
  EXPECT_EQ(NextLine(follower, 3000), Line(302, 2, "2017-03-03T09:00:12Z", {"west"}));

  // An import that adds nothing prints nothing.
  ASSERT_EQ(Import("west"), 0);
  EXPECT_EQ(NextLine(follower, 1500), QJsonObject());

  follower.closeWriteChannel();
  ASSERT_TRUE(follower.waitForFinished(10000));
  EXPECT_EQ(follower.exitCode(), 0);
  EXPECT_EQ(follower.readAllStandardError(), "");
}

INSTANTIATE_TEST_SUITE_P(Archives, ArchiveFollow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

}  // namespace
