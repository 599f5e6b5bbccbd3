// The schema is upgraded in place and never dropped.
#include "ArchiveFixture.h"
#include "StationSetsWriter.h"

namespace {

std::string VersionOf(const std::string& path) {
  auto database = archive::OpenSqliteDatabase(path);
  auto version = database->Prepare("SELECT value FROM archive_info WHERE key = 'schema_version'");
  return version->Step() ? std::string(version->Bytes(0)) : "";
}

class Schema : public ArchiveTest {
 protected:
  void SetUp() override {
    samplegen::StationSetsOptions options;
    options.folder = folder.PathOf("logs");
    options.sets = 2;
    options.frameLines = 2400;
    samplegen::WriteStationSets(options);
    auto archive = Open();
    Import(*archive, {folder.PathOf("logs")});
    current = ArchiveContents(*archive, 12);
    frames = archive->Totals().frames;
  }
  std::vector<std::string> current;
  int64_t frames = 0;
};

TEST_F(Schema, AnArchiveOfVersionOneGainsItsPassesAndReducedData) {
  {
    // What the first version held: what was received, without what is derived from it.
    auto database = archive::OpenSqliteDatabase(folder.PathOf("archive.sqlite"));
    database->Execute(
        "DROP TABLE segments; DROP TABLE buckets; DELETE FROM archive_info WHERE key = 'series';"
        "UPDATE archive_info SET value = '1' WHERE key = 'schema_version'");
  }
  auto upgraded = Open();
  EXPECT_EQ(VersionOf(folder.PathOf("archive.sqlite")), "2");
  EXPECT_EQ(ArchiveContents(*upgraded, 12), current);
}

TEST_F(Schema, AnArchiveOfANewerProgramIsLeftAsItIs) {
  {
    auto database = archive::OpenSqliteDatabase(folder.PathOf("archive.sqlite"));
    database->Execute("UPDATE archive_info SET value = '3' WHERE key = 'schema_version'");
  }
  EXPECT_THROW(Open(), archive::DatabaseError);
  EXPECT_EQ(VersionOf(folder.PathOf("archive.sqlite")), "3");
  auto database = archive::OpenSqliteDatabase(folder.PathOf("archive.sqlite"));
  auto count = database->Prepare("SELECT COUNT(*) FROM frames");
  count->Step();
  EXPECT_EQ(count->Integer(0), frames);
}

TEST_F(Schema, AChangedListOfSeriesRebuildsTheReducedData) {
  {
    auto database = archive::OpenSqliteDatabase(folder.PathOf("archive.sqlite"));
    database->Execute(
        "UPDATE archive_info SET value = 'an older list' WHERE key = 'series'; "
        "DELETE FROM buckets WHERE level = 1");
  }
  auto rebuilt = Open();
  EXPECT_EQ(ArchiveContents(*rebuilt, 12), current);
}

TEST_F(Schema, AFileThatIsNoArchiveIsRefused) {
  folder.Write("text.sqlite", "not a database, only text\n");
  EXPECT_THROW(archive::Archive::OpenSqlite(folder.PathOf("text.sqlite")), archive::DatabaseError);
}

}  // namespace
