// The schema is upgraded in place and never dropped.
#include "ArchiveFixture.h"
#include "StationSetsWriter.h"

namespace {

// Returns an empty string when the archive_info row is missing.
std::string VersionOf(archive::Database& database) {
  auto version = database.Prepare("SELECT value FROM archive_info WHERE key = 'schema_version'");
  return version->Step() ? std::string(version->Bytes(0)) : "";
}

// Imports two station sets, then records the archive's contents and frame total as the baseline
// that each test compares against after tampering with the database.
class Schema : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    samplegen::StationSetsOptions options;
    options.folder = folder.PathOf("logs");
    options.sets = 2;
    options.frameLines = 2400;
    samplegen::WriteStationSets(options);
    auto archive = Open();
    Import(*archive, {folder.PathOf("logs")});
    current = ArchiveContents(*archive);
    frames = archive->Totals().frames;
  }
  std::vector<std::string> current;
  int64_t frames = 0;
};

TEST_P(Schema, AnArchiveOfVersionOneGainsItsPassesAndReducedData) {
  {
    // What the first version held: what was received, without what is derived from it.
    auto database = OpenDatabase();
    // Drops the derived tables and the series key, then marks the schema as version 1. The next
    // Open has to rebuild all of them.
    database->Execute(
        "DROP TABLE segments; DROP TABLE buckets; DROP TABLE channels; DROP TABLE channel_buckets; "
        "DELETE FROM archive_info WHERE key = 'series';"
        "UPDATE archive_info SET value = '1' WHERE key = 'schema_version'");
  }
  auto upgraded = Open();
  // The upgrade runs through every step up to version 6 in a single Open.
  EXPECT_EQ(VersionOf(*OpenDatabase()), "6");
  // The rebuilt data must equal what the fresh import produced.
  EXPECT_EQ(ArchiveContents(*upgraded), current);
}

TEST_P(Schema, AnArchiveOfVersionThreeCountsItsReducedDataAgain) {
  {
    // Version 3 kept four figures and the exact sum of the values a series, no more.
    auto database = OpenDatabase();
    // Cuts each bucket's stats down to its first 100 characters and drops the channel tables. An
    // upgrade from version 3 must recount buckets from the frames to get back to the baseline.
    database->Execute(
        "UPDATE buckets SET stats = substr(stats, 1, 100); DROP TABLE channels; "
        "DROP TABLE channel_buckets; "
        "UPDATE archive_info SET value = '3' WHERE key = 'schema_version'");
  }
  auto upgraded = Open();
  EXPECT_EQ(VersionOf(*OpenDatabase()), "6");
  EXPECT_EQ(ArchiveContents(*upgraded), current);
}

TEST_P(Schema, AnArchiveOfVersionFourKeepsItsFilesAndGoesOnWhereTheyStopped) {
  {
    // Files known by path and inode alone, without a digest of what was read.
    auto database = OpenDatabase();
    // Rebuilds the files table without the digest column. Each row is copied across, so the read
    // offsets and line counts survive the change.
    database->Execute(
        "CREATE TABLE files_v3 (id {ID}, path {NAME} NOT NULL, device BIGINT NOT NULL, inode "
        "BIGINT NOT NULL, kind INTEGER NOT NULL, station_id BIGINT NOT NULL REFERENCES stations "
        "(id), read_offset BIGINT NOT NULL, lines_taken BIGINT NOT NULL, UNIQUE (path, device, "
        "inode)); INSERT INTO files_v3 SELECT id, path, device, inode, kind, station_id, "
        "read_offset, lines_taken FROM files; DROP TABLE files; ALTER TABLE files_v3 RENAME TO "
        "files; "
        "UPDATE archive_info SET value = '4' WHERE key = 'schema_version'");
  }
  auto upgraded = Open();
  EXPECT_EQ(VersionOf(*OpenDatabase()), "6");
  EXPECT_EQ(ArchiveContents(*upgraded), current);
  // Importing the same folder again after the upgrade finds no frames, new or duplicate. This
  // shows the stored offsets were kept and reading resumed from them.
  const archive::ImportSummary again = Import(*upgraded, {folder.PathOf("logs")});
  EXPECT_EQ(again.framesNew + again.framesDuplicate, 0);
  EXPECT_EQ(ArchiveContents(*upgraded), current);
}

TEST_P(Schema, AnArchiveOfANewerProgramIsLeftAsItIs) {
  {
    auto database = OpenDatabase();
    database->Execute("UPDATE archive_info SET value = '1000' WHERE key = 'schema_version'");
  }
  // Opening an archive with a higher version throws. The version row and the frames must stay
  // unchanged.
  EXPECT_THROW(Open(), archive::DatabaseError);
  EXPECT_EQ(VersionOf(*OpenDatabase()), "1000");
  auto database = OpenDatabase();
  auto count = database->Prepare("SELECT COUNT(*) FROM frames");
  count->Step();
  EXPECT_EQ(count->Integer(0), frames);
}

TEST_P(Schema, AChangedListOfSeriesRebuildsTheReducedData) {
  {
    auto database = OpenDatabase();
    // A different series list and a missing level of buckets must both be rebuilt on the next
    // Open.
    database->Execute(
        "UPDATE archive_info SET value = 'an older list' WHERE key = 'series'; "
        "DELETE FROM buckets WHERE level = 1");
  }
  auto rebuilt = Open();
  EXPECT_EQ(ArchiveContents(*rebuilt), current);
}

INSTANTIATE_TEST_SUITE_P(Backends, Schema, kBackends,
                         [](const auto& info) { return BackendName(info.param); });

// A file that is plain text is refused with DatabaseError, not opened as an archive.
TEST(SchemaOfAFile, AFileThatIsNoArchiveIsRefused) {
  TempFolder folder;
  folder.Write("text.sqlite", "not a database, only text\n");
  EXPECT_THROW(archive::Archive::OpenSqlite(folder.PathOf("text.sqlite")), archive::DatabaseError);
}

}  // namespace
