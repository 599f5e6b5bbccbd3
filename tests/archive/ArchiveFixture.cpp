/*
 * Turns an archive into sorted lines of text, so that two archives on either backend can be
 * compared, and gives each test its archive targets. ArchiveContents runs one query per table
 * through Rows, which prints each column according to a kind letter and sorts each table's lines,
 * so the order rows come back in does not matter. UseBackend must run before Target: it records
 * the backend and, for PostgreSQL, opens the administrator connection. Target uses that connection
 * to make one schema per archive name, and TearDown uses it to drop them.
 */
#include "ArchiveFixture.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdlib>

namespace {

// Two lowercase hex digits per byte, high nibble first: byte 0xA7 gives "a7". Empty input gives an
// empty string.
std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    out += digits[static_cast<unsigned char>(c) >> 4];
    out += digits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

// %.17g prints enough digits for a double to read back exactly, so two reals print alike only when
// they are the same double; 0.1 prints as 0.10000000000000001.
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// Each row becomes one line that starts with the table label and has one field per entry of kinds:
// 'r' a real, 'b' hex bytes, 'l' a frame line, and any other letter the raw text. A NULL prints as
// NULL whatever its kind. kinds must not name more columns than the query returns.
void Rows(archive::Database& database, const std::string& table, const std::string& sql,
          const std::vector<char>& kinds, std::vector<std::string>& out) {
  auto rows = database.Prepare(sql);
  std::vector<std::string> lines;
  while (rows->Step()) {
    std::string line = table;
    for (size_t c = 0; c < kinds.size(); ++c) {
      line += ' ';
      if (rows->IsNull(static_cast<int>(c))) {
        line += "NULL";
      } else if (kinds[c] == 'r') {
        line += Number(rows->Real(static_cast<int>(c)));
      } else if (kinds[c] == 'b') {
        line += Hex(rows->Bytes(static_cast<int>(c)));
      } else if (kinds[c] == 'l') {  // a frame's line: its first column and a digest of the rest
        // The text before the first comma plus a std::hash digest of all the bytes. The digest is
        // only stable within one run, which is enough because both archives are compared in the
        // same process. With no comma, find gives npos and the whole line is kept.
        const std::string_view bytes = rows->Bytes(static_cast<int>(c));
        line += std::string(bytes.substr(0, bytes.find(','))) + "#" +
                std::to_string(std::hash<std::string_view>()(bytes));
      } else {
        line += std::string(rows->Bytes(static_cast<int>(c)));
      }
    }
    lines.push_back(line);
  }
  // Sorting within each table before appending keeps the table groups in call order while making
  // rows independent of the database's order.
  std::sort(lines.begin(), lines.end());
  out.insert(out.end(), lines.begin(), lines.end());
}

}  // namespace

std::string BackendName(Backend backend) {
  return backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
}

// Gives the instances the suffixes SQLite and PostgreSQL in test names.
INSTANTIATE_TEST_SUITE_P(Backends, ArchiveTest, kBackends,
                         [](const auto& info) { return BackendName(info.param); });

// Station ids as names, so that archives whose stations were numbered in another order compare.
std::string StationNamesOf(archive::Database& database, const std::string& column) {
  // Both the set and the id are wrapped in commas, so only whole entries match: for "1,14",
  // ",1,14," LIKE '%,4,%' is false but '%,14,%' is true.
  const std::string match = "',' || " + column + " || ',' LIKE '%,' || id || ',%'";
  // PostgreSQL orders inside string_agg. SQLite's GROUP_CONCAT here has no ORDER BY, so the names
  // are sorted in a subquery first.
  if (database.SqlDialect().name == archive::PostgresDialect().name) {
    return "(SELECT string_agg(name, '+'::bytea ORDER BY name) FROM stations WHERE " + match + ")";
  }
  return "(SELECT GROUP_CONCAT(name, '+') FROM (SELECT name FROM stations WHERE " + match +
         " ORDER BY name))";
}

// Sightings are shown by file path and frame time and line, and files by station name, instead of
// ids, so archives whose ids were given out in another order still compare equal.
std::vector<std::string> ArchiveContents(archive::Archive& archive) {
  archive::Database& db = archive.Db();
  std::vector<std::string> out;
  Rows(db, "frame",
       "SELECT time, last_time, " + StationNamesOf(db, "frames.stations") + ", line FROM frames",
       {'r', 'r', 't', 'l'}, out);
  Rows(db, "sighting",
       "SELECT files.path, sightings.line_number, frames.time, frames.line FROM sightings "
       "JOIN files ON files.id = sightings.file_id JOIN frames ON frames.id = sightings.frame_id",
       {'t', 't', 'r', 'l'}, out);
  Rows(db, "file",
       "SELECT path, kind, read_offset, lines_taken, (SELECT name FROM stations WHERE id = "
       "station_id) FROM files",
       {'t', 't', 't', 't', 't'}, out);
  Rows(db, "entry", "SELECT kind, time_label, vals, time FROM entries", {'t', 'b', 'b', 'r'}, out);
  Rows(db, "segment",
       "SELECT start_time, end_time, frames, " + StationNamesOf(db, "segments.stations") +
           " FROM segments",
       {'r', 'r', 't', 't'}, out);
  Rows(db, "bucket", "SELECT log, level, start_time, stats FROM buckets", {'t', 't', 't', 'b'},
       out);
  return out;
}

// SQLite needs nothing more. For PostgreSQL, "off" skips the test and an unset or empty variable
// fails it; only then is the administrator connection opened.
void ArchiveFixture::UseBackend(Backend kind) {
  backend = kind;
  if (kind == Backend::Sqlite) return;
  const char* server = std::getenv("QUOLAR_TEST_POSTGRES");
  if (server != nullptr && std::string_view(server) == "off") {
    GTEST_SKIP() << "QUOLAR_TEST_POSTGRES=off: the PostgreSQL cases are left out on purpose";
  }
  if (server == nullptr || *server == '\0') {
    FAIL() << "QUOLAR_TEST_POSTGRES is not set: run the tests through scripts/with-postgres.sh "
              "(scripts/test.sh does), or set QUOLAR_TEST_POSTGRES=off to leave the PostgreSQL "
              "cases out on purpose";
  }
  server_ = server;
  admin_ = archive::OpenPostgresDatabase(server_);
}

// SQLite gives a path in the test's folder. For PostgreSQL, the first call for a name inserts an
// empty entry and so creates a schema; later calls reuse it. The returned connection sets
// search_path so the archive's tables land in that schema.
std::string ArchiveFixture::Target(const std::string& name) {
  if (backend == Backend::Sqlite) return folder.PathOf(name);
  std::string& schema = schemas_[name];
  if (schema.empty()) {
    // The counter is shared by every test in the process and the pid keeps parallel processes
    // apart: in process 4321, the third schema made is "t4321_3".
    static int serial = 0;
    schema = "t" + std::to_string(getpid()) + "_" + std::to_string(++serial);
    admin_->Execute("CREATE SCHEMA " + schema);
  }
  return server_ + " options='-csearch_path=" + schema + "'";
}

// With SQLite, schemas_ stays empty, so admin_ is never used. A second DatabaseError from the
// retry propagates out of TearDown.
void ArchiveFixture::TearDown() {
  for (const auto& [name, schema] : schemas_) {
    const std::string drop = "DROP SCHEMA " + schema + " CASCADE";
    try {
      admin_->Execute(drop);
    } catch (const archive::DatabaseError&) {
      admin_->Execute(drop);  // a server restarted by the test: the next call connects again
    }
  }
}
