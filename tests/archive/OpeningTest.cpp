// What opening an archive makes, refuses and leaves as it was.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ArchiveFixture.h"

namespace {

namespace fs = std::filesystem;
using archive::IfMissing;

std::string BytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The message of the DatabaseError that opening throws; empty when it opens.
std::string Refusal(const std::string& target, IfMissing missing) {
  try {
    archive::Archive::Open(target, missing);
  } catch (const archive::DatabaseError& error) {
    return error.what();
  }
  return "";
}

// Opening with Refuse names the missing path; with Make, a path under folders that do not exist is
// refused as well, and the empty listing shows that neither refusal left a file or folder behind.
TEST(OpeningAFile, AMissingFileIsMadeOnlyWhenAskedAndOnlyInAFolderThatExists) {
  TempFolder folder;
  const std::string path = folder.PathOf("archive.sqlite");
  EXPECT_NE(Refusal(path, IfMissing::Refuse).find("there is no archive at " + path),
            std::string::npos);
  const std::string deeper = folder.PathOf("not/there/archive.sqlite");
  EXPECT_NE(Refusal(deeper, IfMissing::Refuse), "");
  EXPECT_NE(Refusal(deeper, IfMissing::Make).find("does not exist"), std::string::npos);
  EXPECT_TRUE(FilesIn(folder.Path()).empty());

  // Only now is the archive made: exactly one file appears, and a second open with Refuse succeeds
  // because the file exists.
  EXPECT_EQ(Refusal(path, IfMissing::Make), "");
  EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"archive.sqlite"});
  EXPECT_EQ(Refusal(path, IfMissing::Refuse), "");
}

// Files that are no archive of this program: each refused by both ways of opening, its bytes
// as they were and nothing made beside it.
TEST(OpeningAFile, WhatIsNoArchiveIsRefusedWithoutAByteChanged) {
  TempFolder folder;
  const std::string model = folder.PathOf("model.sqlite");
  // A freshly made archive serves as the template that each fromModel case copies and then alters
  // in one way.
  archive::Archive::OpenSqlite(model, IfMissing::Make);
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* said;
  };
  // The inner lambda captures sql by value because it outlives this call's argument; switching to
  // DELETE journal mode leaves no write-ahead files beside the copy, so the listing taken before
  // opening holds only the case files.
  const auto fromModel = [&](const std::string& sql) {
    return [&, sql](const std::string& path) {
      fs::copy_file(model, path);
      auto database = archive::OpenSqliteDatabase(path);
      database->Execute(sql + "; PRAGMA journal_mode=DELETE");
    };
  };
  // Each case gives a name that also names its file, a way to make that file, and a phrase the
  // refusal must contain whichever way it is opened.
  const Case cases[] = {
      {"empty",
       [&](const std::string& path) { folder.Write(fs::path(path).filename().string(), ""); },
       "holds no archive"},
      {"foreign",
       [](const std::string& path) {
         auto database = archive::OpenSqliteDatabase(path, archive::SqliteAccess::Create);
         database->Execute("CREATE TABLE notes (text TEXT); PRAGMA journal_mode=DELETE");
       },
       "holds tables (notes) but no archive_info"},
      {"without archive_info", fromModel("DROP TABLE archive_info"), "but no archive_info"},
      {"newer", fromModel("UPDATE archive_info SET value = '1000' WHERE key = 'schema_version'"),
       "newer program (schema version 1000"},
      {"version no number",
       fromModel("UPDATE archive_info SET value = 'three' WHERE key = 'schema_version'"),
       "schema version \"three\" is no number"},
      {"text",
       [&](const std::string& path) {
         folder.Write(fs::path(path).filename().string(), "a text\n");
       },
       "not a database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.PathOf(std::string(c.name) + ".sqlite");
    c.make(path);
    // The listing and bytes are taken after making the file, so the later checks cover only what
    // opening did; files of earlier cases stay in the listing and must stay unchanged too.
    const std::vector<std::string> files = FilesIn(folder.Path());
    const std::string bytes = BytesOf(path);
    for (const IfMissing missing : {IfMissing::Refuse, IfMissing::Make}) {
      const std::string refusal = Refusal(path, missing);
      EXPECT_NE(refusal.find(c.said), std::string::npos) << refusal;
      // A Make open must not take the file for missing and try to create it anew, which a message
      // saying it already exists would show.
      EXPECT_EQ(refusal.find("already exists"), std::string::npos) << refusal;
    }
    EXPECT_EQ(BytesOf(path), bytes);
    EXPECT_EQ(FilesIn(folder.Path()), files);
  }
}

// Runs check in a child process as a user who may not write the folder (nobody, when the test
// runs as root): whether it passed is its exit code.
bool AsUserWhoMayNotWrite(const std::string& folder, const std::function<bool()>& check) {
  // The folder is made read-only before forking so the child cannot create anything beside the
  // archive; the parent restores 0755 after waiting so the temporary folder can be removed.
  chmod(folder.c_str(), 0555);
  const pid_t child = fork();
  if (child == 0) {
    // Only a root process changes user, since root ignores permission bits; the group is set
    // before the user because the group can no longer be changed once root is given up, and a
    // failed change exits with 3, which counts as failure.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    // _exit skips the exit handlers and buffered output the child shares with the parent.
    _exit(check() ? 0 : 1);
  }
  int status = -1;
  waitpid(child, &status, 0);
  chmod(folder.c_str(), 0755);
  // A child ended by a signal counts as a failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(OpeningAFile, AnArchiveInAFolderThisUserMayNotWriteIsReadReadOnly) {
  TempFolder folder;
  fs::create_directory(folder.PathOf("shelf"));
  const std::string path = folder.PathOf("shelf/archive.sqlite");
  WriteIn(folder, "east", "pass_rt.log", RealtimeLog({{0, "A1"}, {10, "A2"}}));
  {
    // The block closes the archive before the permissions change.
    auto archive = archive::Archive::OpenSqlite(path, IfMissing::Make);
    QuietImport quiet;
    archive->Import({folder.PathOf("east")}, {}, quiet);
  }
  chmod(path.c_str(), 0644);
  EXPECT_TRUE(AsUserWhoMayNotWrite(folder.PathOf("shelf"), [&] {
    try {
      // The check passes only if opening succeeds, the archive says it may not import, and the two
      // imported frames still read as one pass.
      auto archive = archive::Archive::OpenSqlite(path);
      return !archive->MayImport() && archive->Totals().frames == 2 &&
             archive->Passes().size() == 1;
    } catch (const archive::DatabaseError& error) {
      std::fprintf(stderr, "%s\n", error.what());
      return false;
    }
  }));
  // Reading from the read-only folder left no journal or other file beside the archive.
  EXPECT_EQ(FilesIn(folder.PathOf("shelf")), std::vector<std::string>{"archive.sqlite"});
}

TEST(OpeningAFile, ImportersMakingANewArchiveAtOnceNeverFail) {
  TempFolder folder;
  const std::string log = WriteIn(folder, "east", "pass_rt.log", RealtimeLog({{0, "A1"}}));
  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds; ++round) {
    const std::string path = folder.PathOf("new" + std::to_string(round) + ".sqlite");
    // The pipe holds both children until the parent writes one byte for each, so their opens race;
    // a child whose read gets no byte exits with 2.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 2; ++i) {
      const pid_t child = fork();
      if (child == 0) {
        // Each child closes its copy of the write end, so once the parent closes its own, a read
        // that has no byte sees end of file instead of blocking.
        close(start[1]);
        char go = 0;
        if (read(start[0], &go, 1) != 1) _exit(2);
        try {
          QuietImport quiet;
          archive::Archive::OpenSqlite(path, IfMissing::Make)->ImportLogs({log}, {}, quiet);
        } catch (const std::exception& error) {
          std::fprintf(stderr, "importer: %s\n", error.what());
          _exit(1);
        }
        _exit(0);
      }
      children.push_back(child);
    }
    close(start[0]);
    ASSERT_EQ(write(start[1], "gg", 2), 2);
    close(start[1]);
    for (const pid_t child : children) {
      int status = -1;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    // A single frame shows the log was taken in once although both importers ran.
    EXPECT_EQ(archive::Archive::OpenSqlite(path)->Totals().frames, 1);
  }
  // Nothing is left of the files the archives were made in.
  EXPECT_EQ(FilesIn(folder.Path()).size(), kRounds + 1u);
}

class OpeningAServer : public ArchiveFixture {
 protected:
  void SetUp() override { UseBackend(Backend::Postgres); }
};

TEST_F(OpeningAServer, ASchemaWithTablesOfItsOwnIsRefusedAsItIs) {
  if (IsSkipped()) return;
  auto database = OpenDatabase("foreign");
  database->Execute("CREATE TABLE notes (text TEXT)");
  // Make does not take over a schema that already holds tables.
  EXPECT_NE(Refusal(Target("foreign"), IfMissing::Make).find("holds tables (notes)"),
            std::string::npos);
  // The dialect's own table listing, run after the refusal, shows only notes, so no archive table
  // was added.
  auto tables = database->Prepare(database->SqlDialect().tableNames);
  std::vector<std::string> names;
  while (tables->Step()) names.emplace_back(tables->Bytes(0));
  EXPECT_EQ(names, std::vector<std::string>{"notes"});
}

}  // namespace
