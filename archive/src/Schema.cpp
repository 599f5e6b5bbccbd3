#include "Schema.h"

#include <array>
#include <string>

#include "FrameMerger.h"
#include "PassSegments.h"
#include "ReducedData.h"

namespace archive {
namespace {

// Version 1: what was received. Everything else is derived from these tables.
constexpr std::string_view kBaseTables = R"SQL(
CREATE TABLE stations (id {ID}, name {NAME} NOT NULL UNIQUE);
CREATE TABLE files (
  id {ID},
  path {NAME} NOT NULL,
  device BIGINT NOT NULL,
  inode BIGINT NOT NULL,
  kind INTEGER NOT NULL,
  station_id BIGINT NOT NULL REFERENCES stations (id),
  read_offset BIGINT NOT NULL,
  lines_taken BIGINT NOT NULL,
  UNIQUE (path, device, inode));
CREATE TABLE frames (
  id {ID},
  time {REAL},
  last_time {REAL},
  payload_hash BIGINT,
  stations TEXT NOT NULL,
  line {BLOB} NOT NULL);
CREATE INDEX frames_by_time ON frames (time, stations);
CREATE TABLE sightings (
  file_id BIGINT NOT NULL,
  line_number BIGINT NOT NULL,
  frame_id BIGINT NOT NULL,
  PRIMARY KEY (file_id, line_number)){CLUSTERED};
CREATE INDEX sightings_by_frame ON sightings (frame_id);
CREATE TABLE entries (
  kind INTEGER NOT NULL,
  time_label {BLOB} NOT NULL,
  vals {BLOB} NOT NULL,
  time {REAL},
  PRIMARY KEY (kind, time_label, vals)){CLUSTERED};
CREATE INDEX entries_by_time ON entries (kind, time);
CREATE TABLE writer_turn (turn INTEGER PRIMARY KEY);
INSERT INTO writer_turn (turn) VALUES (1);
)SQL";

// Version 2: the pass segments and the reduced data, kept up to date by every import. A row of
// stats holds every series of its log (a few kilobytes), too long for a row kept in its key's
// order without spilling into pages of its own.
constexpr std::string_view kDerivedTables = R"SQL(
CREATE TABLE segments (
  start_time {REAL} PRIMARY KEY,
  end_time {REAL} NOT NULL,
  frames BIGINT NOT NULL,
  stations TEXT NOT NULL){CLUSTERED};
CREATE TABLE buckets (
  log INTEGER NOT NULL,
  level INTEGER NOT NULL,
  start_time BIGINT NOT NULL,
  stats {BLOB} NOT NULL,
  PRIMARY KEY (log, level, start_time));
)SQL";

void SetVersion(Database& database, int version) {
  auto statement = database.Prepare(
      "INSERT INTO archive_info (key, value) VALUES ('schema_version', ?) "
      "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  statement->Bind(1, std::to_string(version));
  statement->Step();
}

void ToVersion1(Database& database) {
  database.Execute(kBaseTables);
  // Frames that span long are few: an index of their own finds them around any time.
  database.Execute("CREATE INDEX frames_long ON frames (last_time) WHERE last_time - time > " +
                   std::to_string(kLongFrameSeconds));
}

void ToVersion2(Database& database) {
  database.Execute(kDerivedTables);
  RebuildSegments(database);  // the reduced data follows once the series are known
}

DatabaseError NewerArchive(int version) {
  return DatabaseError("the archive was written by a newer program (schema version " +
                       std::to_string(version) + ", this program knows up to " +
                       std::to_string(kSchemaVersion) + "); it is left as it is");
}

// Version 3: the reduced data keeps exact sums, the same whatever order the records came in. The
// rows are counted again once the series are known.
void ToVersion3(Database& database) {
  database.Execute("DELETE FROM archive_info WHERE key = 'series'");
  const std::string_view storage = database.SqlDialect().bucketStorage;
  if (!storage.empty()) database.Execute(storage);
}

// Version 4: the reduced data keeps what exact statistics need (the exact sums of squares, of
// times and of time by value, the first and last time); its rows are counted again once the
// series are known. The team's computed channels, with reduced data of their own: derived_until
// is the time before which a channel's buckets are complete.
constexpr std::string_view kChannelTables = R"SQL(
CREATE TABLE channels (
  id {ID},
  name TEXT NOT NULL UNIQUE,
  unit TEXT NOT NULL,
  expression TEXT NOT NULL,
  derived_until BIGINT NOT NULL);
CREATE TABLE channel_buckets (
  channel_id BIGINT NOT NULL,
  level INTEGER NOT NULL,
  start_time BIGINT NOT NULL,
  stats {BLOB} NOT NULL,
  PRIMARY KEY (channel_id, level, start_time));
)SQL";

void ToVersion4(Database& database) {
  database.Execute("DELETE FROM archive_info WHERE key = 'series'");
  database.Execute(kChannelTables);
}

using Step = void (*)(Database&);
constexpr std::array<Step, kSchemaVersion> kSteps{ToVersion1, ToVersion2, ToVersion3, ToVersion4};

}  // namespace

int StoredSchemaVersion(Database& database) {
  std::unique_ptr<Statement> statement;
  try {
    statement = database.Prepare("SELECT value FROM archive_info WHERE key = 'schema_version'");
  } catch (const DatabaseError&) {
    return 0;  // no table yet: a new archive
  }
  if (!statement->Step()) return 0;
  const std::string_view text = statement->Bytes(0);
  int version = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    version = version * 10 + (c - '0');
    if (version > 1000000) return -1;
  }
  return version;
}

void PrepareSchema(Database& database) {
  // Readers open the archive while an import holds the write lock: look before taking it.
  const int stored = StoredSchemaVersion(database);
  if (stored == kSchemaVersion && SeriesLayoutKept(database)) return;
  if (stored < 0 || stored > kSchemaVersion) throw NewerArchive(stored);
  if (database.ReadOnly()) {
    throw DatabaseError(
        "the archive's tables must be made or brought up to date, which this read-only "
        "connection cannot do: open it once through a connection that may change it");
  }
  WriteTransaction transaction(database);
  const Dialect& dialect = database.SqlDialect();
  if (!dialect.schemaTurn.empty()) database.Execute(dialect.schemaTurn);
  try {
    database.Execute("CREATE TABLE IF NOT EXISTS archive_info (key TEXT PRIMARY KEY, value TEXT)");
  } catch (const DatabaseError& error) {
    throw DatabaseError(std::string("cannot make the archive's tables: ") + error.what());
  }
  // Another program may have made or upgraded them meanwhile.
  const int version = StoredSchemaVersion(database);
  if (version < 0 || version > kSchemaVersion) throw NewerArchive(version);
  // An upgrade rewrites derived rows: importers at work wait for it, as for each other.
  if (version > 0 && !dialect.writerTurn.empty()) database.Execute(dialect.writerTurn);
  for (int next = version; next < kSchemaVersion; ++next) {
    kSteps[static_cast<size_t>(next)](database);
    SetVersion(database, next + 1);
  }
  KeepSeriesLayout(database);
  transaction.Commit();
}

}  // namespace archive
