// A server stopped and started again under an open archive. The test stops the test command's
// shared server, so ctest runs it alone.
#include <cstdlib>
#include <functional>

#include "ArchiveFixture.h"
#include "StationSetsWriter.h"

// The shared fixture file instantiates the archive tests of the other binary.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ArchiveTest);

namespace {

// scripts/with-postgres.sh says how its server is stopped and started again.
void Server(const char* command) {
  const char* control = std::getenv("QUOLAR_TEST_POSTGRES_CONTROL");
  ASSERT_NE(control, nullptr) << "run the test through scripts/with-postgres.sh";
  ASSERT_EQ(std::system((std::string(control) + " " + command).c_str()), 0) << command;
}

std::string FailureOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const archive::DatabaseError& error) {
    return error.what();
  }
  return "no failure";
}

class ServerRestart : public ArchiveFixture {
 protected:
  void SetUp() override { UseBackend(Backend::Postgres); }
};

TEST_F(ServerRestart, TheCallThatFindsTheServerGoneSaysSoAndTheNextConnectsAgain) {
  samplegen::StationSetsOptions options;
  options.folder = folder.PathOf("logs");
  options.sets = 2;
  options.frameLines = 2400;
  const std::vector<std::string> logs = samplegen::WriteStationSets(options);
  auto archive = Open();
  QuietImport quiet;
  archive->ImportLogs({logs.front()}, {}, quiet);
  const std::vector<archive::Pass> passes = archive->Passes();
  ASSERT_FALSE(passes.empty());
  const telemetry::StatisticsFigures figures = archive->Statistics("BattVolt0", 0, 2e9);
  const std::string cleanTarget = Target("clean");

  Server("stop");
  EXPECT_NE(
      FailureOf([&] { archive->Passes(); }).find("connection to the archive's server was lost"),
      std::string::npos);
  // While it is away, every call fails and none pretends the archive is empty.
  const std::string away = FailureOf([&] { archive->Passes(); });
  EXPECT_NE(away.find("cannot connect"), std::string::npos) << away;
  EXPECT_EQ(away.find("password"), std::string::npos) << away;
  EXPECT_THROW(archive->Buckets("BattVolt0", 0, 2e9, 100), archive::DatabaseError);

  Server("start");
  EXPECT_EQ(archive->Passes(), passes);
  const telemetry::StatisticsFigures again = archive->Statistics("BattVolt0", 0, 2e9);
  EXPECT_EQ(again.count, figures.count);
  EXPECT_EQ(again.mean, figures.mean);
  // Imports go on through the same archive, their statements prepared in the new session.
  archive->ImportLogs(logs, {}, quiet);
  auto clean = archive::Archive::Open(cleanTarget);
  clean->ImportLogs(logs, {}, quiet);
  EXPECT_EQ(ArchiveContents(*archive), ArchiveContents(*clean));
}

}  // namespace
