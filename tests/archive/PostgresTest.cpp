// What a shared server adds: roles that may import or only read, and a server that goes away.
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ArchiveFixture.h"
#include "StationSetsWriter.h"

namespace {

class PostgresArchive : public ArchiveFixture {
 protected:
  void SetUp() override {
    UseBackend(Backend::Postgres);
    if (HasFatalFailure() || IsSkipped()) return;
    samplegen::StationSetsOptions options;
    options.folder = folder.PathOf("logs");
    options.sets = 2;
    options.frameLines = 2400;
    logs = samplegen::WriteStationSets(options);
  }
  std::vector<std::string> logs;
};

// The roles of docs/postgresql-roles.sql, under names of this test, on the archive's schema.
std::string RolesSql(const std::string& importer, const std::string& reader,
                     const std::string& schema) {
  std::ifstream in(QUOLAR_ROLES_SQL);
  std::stringstream text;
  text << in.rdbuf();
  std::string sql = text.str();
  const std::pair<std::string, std::string> names[] = {
      {"quolar_import", importer}, {"quolar_read", reader}, {"SCHEMA public", "SCHEMA " + schema}};
  for (const auto& [from, to] : names) {
    for (size_t at = sql.find(from); at != std::string::npos; at = sql.find(from, at + to.size())) {
      sql.replace(at, from.size(), to);
    }
  }
  return sql;
}

TEST_F(PostgresArchive, AnImporterRoleImportsAndAReaderRoleOnlyReads) {
  const std::string target = Target();
  auto owner = Open();  // the owner makes the tables
  ASSERT_TRUE(owner->MayImport());
  const std::string suffix = std::to_string(getpid());
  const std::string importer = "quolar_import_" + suffix;
  const std::string reader = "quolar_read_" + suffix;
  auto schema = owner->Db().Prepare("SELECT current_schema()");
  ASSERT_TRUE(schema->Step());
  owner->Db().Execute(RolesSql(importer, reader, std::string(schema->Bytes(0))));

  auto station = archive::Archive::Open(target + " user=" + importer);
  EXPECT_TRUE(station->MayImport());
  QuietImport quiet;
  const archive::ImportSummary imported = station->ImportLogs(logs, {}, quiet);
  EXPECT_GT(imported.framesNew, 0);
  EXPECT_EQ(station->ImportLogs(logs, {}, quiet).framesNew, 0);

  auto viewer = archive::Archive::Open(target + " user=" + reader);
  EXPECT_FALSE(viewer->MayImport());
  EXPECT_EQ(viewer->Passes(), owner->Passes());
  EXPECT_FALSE(viewer->Buckets("BattVolt0", 0, 2e9, 100).empty());
  try {
    viewer->ImportLogs(logs, {}, quiet);
    ADD_FAILURE() << "a reader imported";
  } catch (const archive::DatabaseError& error) {
    EXPECT_NE(std::string(error.what()).find("may only read"), std::string::npos) << error.what();
  }
  // A reader cannot make the tables of a new archive either, and says why.
  try {
    archive::Archive::Open(Target("new") + " user=" + reader);
    ADD_FAILURE() << "a reader made tables";
  } catch (const archive::DatabaseError& error) {
    EXPECT_NE(std::string(error.what()).find("cannot make the archive's tables"), std::string::npos)
        << error.what();
  }
}

// Ends the import's server session in the middle of a chosen file, as a server going away does.
class EndSessionAt : public archive::ImportListener {
 public:
  EndSessionAt(archive::Database& other, int64_t session, size_t file)
      : other_(other), session_(session), file_(file) {}
  void FileStarted(const std::string&, size_t index, size_t) override { index_ = index; }
  void LineRead(uint64_t lineNumber) override {
    if (index_ == file_ && lineNumber == 100) {
      other_.Execute("SELECT pg_terminate_backend(" + std::to_string(session_) + ")");
    }
  }

 private:
  archive::Database& other_;
  int64_t session_;
  size_t file_;
  size_t index_ = 0;
};

TEST_F(PostgresArchive, AServerGoneDuringAnImportLosesNothingCommittedAndTheNextImportGoesOn) {
  for (const size_t endedIn : {1u, 5u, 6u}) {  // a real-time log first and later, a WOD log
    SCOPED_TRACE(endedIn);
    const std::string name = "ended" + std::to_string(endedIn);
    auto archive = Open(name);
    auto session = archive->Db().Prepare("SELECT pg_backend_pid()");
    ASSERT_TRUE(session->Step());
    auto other = OpenDatabase(name);
    EndSessionAt ending(*other, session->Integer(0), endedIn);
    try {
      archive->ImportLogs(logs, {}, ending);
      ADD_FAILURE() << "the import went on";
    } catch (const archive::DatabaseError& error) {
      EXPECT_NE(std::string(error.what()).find("connection to the archive's server was lost"),
                std::string::npos)
          << error.what();
    }
    // The same archive connects again by itself and goes on.
    EXPECT_EQ(archive->Totals().files, static_cast<int64_t>(endedIn - 1));
    QuietImport quiet;
    archive->ImportLogs(logs, {}, quiet);
    auto clean = Open("clean");
    if (endedIn == 1) clean->ImportLogs(logs, {}, quiet);
    EXPECT_EQ(ArchiveContents(*archive), ArchiveContents(*clean));
  }
}

}  // namespace
