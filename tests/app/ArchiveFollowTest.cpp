// quolar-viewer --follow --archive beside stations that import: each import shows as one line
// soon after it, on a file and on the test command's PostgreSQL server.
#include <QJsonArray>
#include <QProcess>

#include "LogLines.h"
#include "WatchFixture.h"

namespace {

std::string Line(int frames, int passes, const char* lastTime, QStringList stations) {
  return WatchFixture::Text({{"frames", frames},
                             {"passes", passes},
                             {"last_time", lastTime},
                             {"stations", QJsonArray::fromStringList(stations)}});
}

class ArchiveFollow : public WatchFixture {
 protected:
  void SetUp() override {
    WatchFixture::SetUp();
    if (!IsSkipped()) target_ = Archive("archive_follow");
  }

  int Import(const std::string& station) {
    QProcess import;
    import.start(QUOLAR_VIEWER, {"--import", QString::fromStdString(folder.PathOf(station)),
                                 "--archive", QString::fromStdString(target_)});
    import.waitForFinished(60000);
    return import.exitCode();
  }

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
  Append(folder.PathOf("west/later_rt.log"),
         std::string(kHeaderLine) + "\r\n" +
             CrLfLines({MarkerLine({{2, "2017-03-03 09:00:00"}, {68, "A1"}}),
                        MarkerLine({{2, "2017-03-03 09:00:12"}, {68, "A2"}})}));
  ASSERT_EQ(Import("west"), 0);
  EXPECT_EQ(NextLine(follower, 3000), Line(302, 2, "2017-03-03T09:00:12Z", {"west"}));

  // An import that adds nothing prints nothing.
  ASSERT_EQ(Import("west"), 0);
  EXPECT_EQ(NextLine(follower, 1500), "{}");

  follower.closeWriteChannel();
  ASSERT_TRUE(follower.waitForFinished(10000));
  EXPECT_EQ(follower.exitCode(), 0);
  EXPECT_EQ(follower.readAllStandardError(), "");
}

INSTANTIATE_TEST_SUITE_P(Archives, ArchiveFollow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

}  // namespace
