#include "Schema.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "FileRows.h"
#include "FrameMerger.h"
#include "PassSegments.h"
#include "ReadingViews.h"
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

// Version 5: a file is known by what it holds. Each reading of a path from its start is a row of
// its own (a generation), with a digest of the bytes before where it stopped; a path is found by
// its hash, since a path may be too long for an index. Files are numbered by the importer, as
// frames are. Where the database checks what an importer may change, frames are merged through
// what it checks (Dialect::checkedMerges).
void ToVersion5(Database& database) {
  database.Execute(R"SQL(
CREATE TABLE files_v4 (
  id {ID},
  path {NAME} NOT NULL,
  path_key BIGINT NOT NULL,
  generation BIGINT NOT NULL,
  device BIGINT NOT NULL,
  inode BIGINT NOT NULL,
  kind INTEGER NOT NULL,
  station_id BIGINT NOT NULL REFERENCES stations (id),
  read_offset BIGINT NOT NULL,
  lines_taken BIGINT NOT NULL,
  read_digest BIGINT)
)SQL");
  auto rows = database.Prepare(
      "SELECT id, path, device, inode, kind, station_id, read_offset, lines_taken FROM files "
      "ORDER BY id");
  auto copy = database.Prepare(
      "INSERT INTO files_v4 (id, path, path_key, generation, device, inode, kind, station_id, "
      "read_offset, lines_taken) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  std::map<std::string, int64_t> generations;
  while (rows->Step()) {
    const std::string path(rows->Bytes(1));
    copy->Reset();
    copy->Bind(1, rows->Integer(0));
    copy->Bind(2, std::string_view(path));
    copy->Bind(3, PathKey(path));
    copy->Bind(4, generations[path]++);
    for (int column = 2; column < 8; ++column) copy->Bind(column + 3, rows->Integer(column));
    copy->Step();
  }
  rows.reset();
  database.Execute(
      "DROP TABLE files; ALTER TABLE files_v4 RENAME TO files; "
      "CREATE INDEX files_by_path ON files (path_key)");
  const std::string_view checked = database.SqlDialect().checkedMerges;
  if (checked.empty()) return;
  auto schema = database.Prepare("SELECT quote_ident(current_schema())");
  schema->Step();
  std::string sql(checked);
  const std::string name(schema->Bytes(0));
  for (size_t at = sql.find("{SCHEMA}"); at != std::string::npos; at = sql.find("{SCHEMA}", at)) {
    sql.replace(at, 8, name);
  }
  database.Execute(sql);
}

// Version 6: views through which other tools read what was received, a column per field.
void ToVersion6(Database& database) { MakeReadingViews(database); }

using Step = void (*)(Database&);
constexpr std::array<Step, kSchemaVersion> kSteps{ToVersion1, ToVersion2, ToVersion3,
                                                  ToVersion4, ToVersion5, ToVersion6};

}  // namespace

int InspectSchema(Database& database) {
  std::vector<std::string> tables;
  auto list = database.Prepare(database.SqlDialect().tableNames);
  while (list->Step()) tables.emplace_back(list->Bytes(0));
  if (tables.empty()) return 0;
  const auto left = [](const std::string& why) {
    return DatabaseError("it is not an archive of this program: " + why + "; it is left as it is");
  };
  if (std::find(tables.begin(), tables.end(), "archive_info") == tables.end()) {
    std::sort(tables.begin(), tables.end());
    std::string named;
    for (size_t i = 0; i < tables.size() && i < 5; ++i) named += (i ? ", " : "") + tables[i];
    if (tables.size() > 5) named += ", ...";
    throw left("it holds tables (" + named + ") but no archive_info");
  }
  auto stored = database.Prepare("SELECT value FROM archive_info WHERE key = 'schema_version'");
  if (!stored->Step()) throw left("its archive_info holds no schema version");
  const std::string text(stored->Bytes(0));
  int version = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || version > 1000000) {
      throw left("its schema version \"" + text.substr(0, 40) + "\" is no number");
    }
    version = version * 10 + (c - '0');
  }
  if (text.empty() || version == 0) throw left("its schema version \"" + text + "\" is no version");
  if (version > kSchemaVersion) {
    throw DatabaseError("the archive was written by a newer program (schema version " +
                        std::to_string(version) + ", this program knows up to " +
                        std::to_string(kSchemaVersion) + "); it is left as it is");
  }
  return version;
}

bool SchemaReady(Database& database) {
  return InspectSchema(database) == kSchemaVersion && SeriesLayoutKept(database);
}

void PrepareSchema(Database& database) {
  // Readers open the archive while an import holds the write lock: look before taking it.
  if (SchemaReady(database)) return;
  if (database.ReadOnly()) {
    throw DatabaseError(
        "the archive's tables must be made or brought up to date, which this read-only "
        "connection cannot do: open it once through a connection that may change it");
  }
  WriteTransaction transaction(database);
  const Dialect& dialect = database.SqlDialect();
  if (!dialect.schemaTurn.empty()) database.Execute(dialect.schemaTurn);
  // Another program may have made or upgraded them meanwhile.
  const int version = InspectSchema(database);
  try {
    if (version == 0) {
      database.Execute("CREATE TABLE archive_info (key TEXT PRIMARY KEY, value TEXT)");
    } else if (!dialect.writerTurn.empty()) {
      // An upgrade rewrites derived rows: importers at work wait for it, as for each other.
      database.Execute(dialect.writerTurn);
    }
    for (int next = version; next < kSchemaVersion; ++next) {
      kSteps[static_cast<size_t>(next)](database);
      SetVersion(database, next + 1);
    }
    KeepSeriesLayout(database);
  } catch (const DatabaseError& error) {
    throw DatabaseError(std::string(version == 0
                                        ? "cannot make the archive's tables: "
                                        : "cannot bring the archive's tables up to date: ") +
                        error.what());
  }
  transaction.Commit();
}

}  // namespace archive
