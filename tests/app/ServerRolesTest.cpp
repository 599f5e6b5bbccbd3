// A team archive set up on the test command's PostgreSQL server exactly as the manual says, and
// what its roles may and may not do there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "archive/Database.h"

namespace {

// Runs a command line and returns its exit status, its output in output.
int Shell(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The throwaway server of the test command, and connections to it as the manual's roles.
class DocumentedServer : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* server = std::getenv("QUOLAR_TEST_POSTGRES");
    if (server != nullptr && std::string_view(server) == "off") {
      GTEST_SKIP() << "QUOLAR_TEST_POSTGRES=off";
    }
    ASSERT_TRUE(server != nullptr && *server != '\0')
        << "QUOLAR_TEST_POSTGRES is not set: run the tests through scripts/with-postgres.sh";
    server_ = server;
    admin_ = archive::OpenPostgresDatabase(server_);
    RemoveWhatTheStepsMake();
  }
  void TearDown() override {
    if (admin_) RemoveWhatTheStepsMake();
  }

  // A connection text for a role of the manual, in the archive's database.
  std::string As(const std::string& role) const { return server_ + " dbname=quolar user=" + role; }
  std::string Administrator() const { return server_; }

 private:
  void RemoveWhatTheStepsMake() {
    admin_->Execute("DROP DATABASE IF EXISTS quolar");
    for (const char* role :
         {"station_east", "viewer_anna", "quolar_import", "quolar_read", "quolar_owner"}) {
      admin_->Execute(std::string("DROP ROLE IF EXISTS ") + role);
    }
  }

  std::string server_;
  std::unique_ptr<archive::Database> admin_;
};

// What a role tried that the server refused, or what it was let do.
std::string Attempt(archive::Database& database, const std::string& sql) {
  try {
    database.Execute(sql);
  } catch (const archive::DatabaseError& error) {
    return error.what();
  }
  return "done";
}

TEST_F(DocumentedServer, TheManualsStepsMakeRolesThatHold) {
  const std::string psql = "psql -X -q -v ON_ERROR_STOP=1";
  const std::string viewer = QUOLAR_VIEWER;
  const std::string docs = QUOLAR_DOCS;
  std::string output;
  // The administrator makes the database and its owner; the owner makes the tables and the
  // roles, then a station and a viewer as their members.
  ASSERT_EQ(
      Shell(psql + " -d " + Quoted(Administrator()) + " -f " + docs + "/postgresql-database.sql",
            output),
      0)
      << output;
  ASSERT_EQ(Shell(viewer + " --passes --archive " + Quoted(As("quolar_owner")), output), 0)
      << output;
  ASSERT_EQ(
      Shell(psql + " -d " + Quoted(As("quolar_owner")) + " -f " + docs + "/postgresql-roles.sql",
            output),
      0)
      << output;
  ASSERT_EQ(Shell(psql + " -d " + Quoted(As("quolar_owner")) +
                      " -c 'CREATE ROLE station_east LOGIN IN ROLE quolar_import;'"
                      " -c 'CREATE ROLE viewer_anna LOGIN IN ROLE quolar_read;'",
                  output),
            0)
      << output;
  // The file may be run again, as after an upgrade of the program.
  ASSERT_EQ(
      Shell(psql + " -d " + Quoted(As("quolar_owner")) + " -f " + docs + "/postgresql-roles.sql",
            output),
      0)
      << output;

  // The station imports; the viewer reads and may not import.
  const std::string import = viewer + " --import '" + QUOLAR_SAMPLES + "' --station east";
  ASSERT_EQ(Shell(import + " --archive " + Quoted(As("station_east")), output), 0) << output;
  EXPECT_NE(output.find("\"frames_new\": 300"), std::string::npos) << output;
  EXPECT_EQ(Shell(import + " --archive " + Quoted(As("viewer_anna")), output), 1) << output;
  EXPECT_NE(output.find("may only be read"), std::string::npos) << output;
  ASSERT_EQ(Shell(viewer + " --passes --archive " + Quoted(As("viewer_anna")), output), 0)
      << output;
  EXPECT_NE(output.find("\"frames\": 300"), std::string::npos) << output;
  // Other tools read the views as a viewer, with the server's own client.
  ASSERT_EQ(Shell(psql + " -A -t -d " + Quoted(As("viewer_anna")) +
                      " -c 'SELECT COUNT(*), MIN(\"BattVolt0\"), MAX(\"BattVolt0\") FROM "
                      "realtime_frames' -c 'SELECT COUNT(*) FROM wod_entries' "
                      "-c 'SELECT COUNT(*) FROM hrd_entries'",
                  output),
            0)
      << output;
  EXPECT_EQ(output, "300|7565|8118\n200\n240\n");
  // Heard again by another station: merged through the owner's functions.
  const TempFolder west;
  for (const char* name : {"pass_rt.log", "pass_wo.log", "pass_hr.log"}) {
    std::filesystem::copy_file(std::string(QUOLAR_SAMPLES) + "/" + name, west.PathOf(name));
  }
  ASSERT_EQ(Shell(viewer + " --import '" + west.Path() + "' --station west --archive " +
                      Quoted(As("station_east")),
                  output),
            0)
      << output;
  EXPECT_NE(output.find("\"frames_new\": 0, \"frames_duplicate\": 300"), std::string::npos)
      << output;

  auto owner = archive::OpenPostgresDatabase(As("quolar_owner"));
  const auto count = [&owner](const std::string& table) {
    auto rows = owner->Prepare("SELECT COUNT(*) FROM " + table);
    rows->Step();
    return rows->Integer(0);
  };
  const int64_t frames = count("frames");
  const int64_t sightings = count("sightings");
  auto ids = owner->Prepare("SELECT MIN(id), MAX(id) FROM frames WHERE payload_hash IS NOT NULL");
  ids->Step();
  const std::string first = std::to_string(ids->Integer(0));
  const std::string last = std::to_string(ids->Integer(1));
  ids.reset();

  // What was received is never taken away or changed by an importer, nor by a viewer.
  const std::vector<std::string> refused = {
      "DELETE FROM frames",
      "UPDATE frames SET line = NULL",
      "UPDATE frames SET time = time + 100000",
      "UPDATE frames SET stations = '1'",
      "TRUNCATE frames",
      "DROP TABLE frames",
      "DELETE FROM sightings",
      "UPDATE sightings SET frame_id = " + first,
      "TRUNCATE sightings",
      "DROP TABLE sightings",
      "DELETE FROM entries",
      "UPDATE entries SET vals = ''",
      "TRUNCATE entries",
      "DROP TABLE entries",
      "DELETE FROM stations",
      "UPDATE stations SET name = 'x'",
      "TRUNCATE stations CASCADE",
      "DROP TABLE stations CASCADE",
      "DELETE FROM files",
      "UPDATE files SET path = 'elsewhere'",
      "UPDATE files SET inode = 0",
      "TRUNCATE files",
      "DROP TABLE files",
      "DROP FUNCTION merge_frames(BIGINT, BIGINT) CASCADE",
      "CREATE OR REPLACE FUNCTION frame_payload(line BYTEA) RETURNS TEXT LANGUAGE sql AS "
      "$$ SELECT '' $$",
      // Merging frames of other payloads, a sighting of another payload or far from the frame,
      // one whose line does not hold its payload.
      "SELECT merge_frames(" + first + ", " + last + ")",
      "SELECT join_sightings(ARRAY[(SELECT CAST(ROW(id, 1, 999999, time, 1, 'x'::BYTEA, NULL) "
      "AS frame_join) FROM frames WHERE id = " +
          first + ")])",
      "SELECT join_sightings(ARRAY[(SELECT CAST(ROW(id, 1, 999999, time + 5000, 1, "
      "decode(frame_payload(line), 'escape'), NULL) AS frame_join) FROM frames WHERE id = " +
          first + ")])",
      "SELECT join_sightings(ARRAY[(SELECT CAST(ROW(id, 1, 999999, time - 10, 1, "
      "decode(frame_payload(line), 'escape'), 'a,b'::BYTEA) AS frame_join) FROM frames "
      "WHERE id = " +
          first + ")])",
  };
  for (const std::string role : {"station_east", "viewer_anna"}) {
    auto session = archive::OpenPostgresDatabase(As(role));
    for (const std::string& sql : refused) {
      const std::string answer = Attempt(*session, sql);
      EXPECT_TRUE(answer.find("permission denied") != std::string::npos ||
                  answer.find("must be owner") != std::string::npos ||
                  answer.find("refused") != std::string::npos)
          << role << ": " << sql << ": " << answer;
    }
  }
  EXPECT_EQ(count("frames"), frames);
  EXPECT_EQ(count("sightings"), sightings);
  EXPECT_EQ(count("files"), 6);
}

}  // namespace
