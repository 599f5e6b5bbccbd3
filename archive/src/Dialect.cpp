#include "archive/Dialect.h"

#include <array>
#include <utility>

namespace archive {
namespace {

// Run by the archive's owner; the functions run as their owner with the archive's schema alone in
// their path, so an importer who may only add reaches frames and sightings through them alone.
// A frame's payload is column 68 of its line (the text after the 68th comma); every check is done
// on what the archive holds, never on what the importer says of it.
constexpr std::string_view kPostgresCheckedMerges = R"SQL(
CREATE OR REPLACE FUNCTION frame_payload(line BYTEA) RETURNS TEXT LANGUAGE sql IMMUTABLE STRICT
  AS $$ SELECT split_part(encode(line, 'escape'), ',', 69) $$;

-- A sighting joins a frame of its payload whose sightings, with it, chain in steps of 30 s at
-- most; one earlier than the frame's kept line brings its own line, which must hold the payload.
DROP TYPE IF EXISTS frame_join CASCADE;
CREATE TYPE frame_join AS (
  frame_id BIGINT,
  file_id BIGINT,
  line_number BIGINT,
  time DOUBLE PRECISION,
  station_id BIGINT,
  payload BYTEA,
  line BYTEA);

CREATE OR REPLACE FUNCTION join_sightings(joins frame_join[]) RETURNS VOID LANGUAGE plpgsql
  SECURITY DEFINER SET search_path = {SCHEMA}, pg_temp AS $$
BEGIN
  IF EXISTS (
      SELECT FROM unnest(joins) j LEFT JOIN frames f ON f.id = j.frame_id
      WHERE NOT COALESCE(f.payload_hash IS NOT NULL AND f.time IS NOT NULL
          AND j.time IS NOT NULL AND j.file_id IS NOT NULL AND j.line_number IS NOT NULL
          AND j.station_id IS NOT NULL
          AND encode(j.payload, 'escape') = frame_payload(f.line)
          AND (j.line IS NULL OR frame_payload(j.line) = encode(j.payload, 'escape')), FALSE))
    -- Beyond 30 s of the frame's span, only through other sightings of this call.
    OR (EXISTS (
          SELECT FROM unnest(joins) j JOIN frames f ON f.id = j.frame_id
          WHERE j.time < f.time - 30 OR j.time > f.last_time + 30)
        AND EXISTS (
          SELECT FROM (
              SELECT p.frame_id, p.t, lag(p.t) OVER (PARTITION BY p.frame_id ORDER BY p.t) AS before
              FROM (SELECT j.frame_id, j.time AS t FROM unnest(joins) j
                    UNION ALL SELECT f.id, unnest(ARRAY[f.time, f.last_time]) FROM frames f
                      WHERE f.id IN (SELECT j.frame_id FROM unnest(joins) j)) AS p) AS o
            JOIN frames f ON f.id = o.frame_id
          WHERE o.t - o.before > 30 AND NOT (o.before >= f.time AND o.t <= f.last_time))) THEN
    RAISE EXCEPTION 'refused: a sighting that is no duplicate of the frame it would join'
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  INSERT INTO sightings (file_id, line_number, frame_id)
    SELECT j.file_id, j.line_number, j.frame_id FROM unnest(joins) j;
  WITH spans AS (
         SELECT j.frame_id, MAX(j.time) AS last_time, array_agg(j.station_id) AS stations
         FROM unnest(joins) j GROUP BY j.frame_id),
       earliest AS (
         SELECT DISTINCT ON (j.frame_id) j.frame_id, j.time, j.line FROM unnest(joins) j
         WHERE j.line IS NOT NULL ORDER BY j.frame_id, j.time, j.line)
  UPDATE frames f SET
      time = CASE WHEN (e.time, e.line) < (f.time, f.line) THEN e.time ELSE f.time END,
      line = CASE WHEN (e.time, e.line) < (f.time, f.line) THEN e.line ELSE f.line END,
      last_time = GREATEST(f.last_time, s.last_time),
      stations = array_to_string(ARRAY(SELECT DISTINCT x FROM
          unnest(string_to_array(f.stations, ',')::BIGINT[] || s.stations) AS x ORDER BY x), ',')
    FROM spans s LEFT JOIN earliest e ON e.frame_id = s.frame_id
    WHERE f.id = s.frame_id;
END $$;

-- Two frames of one payload within 30 s of each other become one: the earlier (time, line) kept,
-- every station and every sighting of both.
CREATE OR REPLACE FUNCTION merge_frames(kept BIGINT, gone BIGINT) RETURNS VOID LANGUAGE plpgsql
  SECURITY DEFINER SET search_path = {SCHEMA}, pg_temp AS $$
BEGIN
  IF NOT EXISTS (
      SELECT FROM frames k JOIN frames g ON g.id = gone
      WHERE k.id = kept AND k.id <> g.id AND k.payload_hash = g.payload_hash
        AND frame_payload(k.line) = frame_payload(g.line)
        AND g.time <= k.last_time + 30 AND g.last_time >= k.time - 30) THEN
    RAISE EXCEPTION 'refused: frames that are no duplicates of each other'
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  UPDATE frames k SET
      time = CASE WHEN (g.time, g.line) < (k.time, k.line) THEN g.time ELSE k.time END,
      line = CASE WHEN (g.time, g.line) < (k.time, k.line) THEN g.line ELSE k.line END,
      last_time = GREATEST(k.last_time, g.last_time),
      stations = array_to_string(ARRAY(SELECT DISTINCT x FROM
          unnest(string_to_array(k.stations, ',')::BIGINT[] ||
                 string_to_array(g.stations, ',')::BIGINT[]) AS x ORDER BY x), ',')
    FROM frames g WHERE k.id = kept AND g.id = gone;
  UPDATE sightings SET frame_id = kept WHERE frame_id = gone;
  DELETE FROM frames WHERE id = gone;
END $$;

-- Only importers may call them: the roles file grants it.
REVOKE ALL ON FUNCTION join_sightings(frame_join[]), merge_frames(BIGINT, BIGINT) FROM PUBLIC;
)SQL";

}  // namespace

std::string Dialect::Translate(std::string_view sql) const {
  const std::array<std::pair<std::string_view, std::string_view>, 6> tokens{{
      {"{ID}", id},
      {"{REAL}", real},
      {"{BLOB}", blob},
      {"{NAME}", fileName},
      {"{CLUSTERED}", clustered},
      {"{RETURNING_ID}", returningId},
  }};
  std::string out;
  out.reserve(sql.size() + 16);
  int parameter = 0;
  for (size_t i = 0; i < sql.size();) {
    if (sql[i] == '?' && numberedParameters) {
      out += '$' + std::to_string(++parameter);
      ++i;
      continue;
    }
    bool replaced = false;
    if (sql[i] == '{') {
      for (const auto& [token, word] : tokens) {
        if (sql.substr(i, token.size()) == token) {
          out += word;
          i += token.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += sql[i++];
  }
  return out;
}

const Dialect& SqliteDialect() {
  static const Dialect dialect{
      .name = "SQLite",
      .id = "INTEGER PRIMARY KEY",
      .real = "REAL",
      .blob = "BLOB",
      .fileName = "TEXT",
      .clustered = " WITHOUT ROWID",
      .returningId = "",  // the connection knows the last row it inserted
      .writerTurn = "",   // BEGIN IMMEDIATE holds the one write lock
      .schemaTurn = "",
      .bucketStorage = "",
      .checkedMerges = "",  // whoever may write the file may change anything in it
      .tableNames =
          "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE "
          "'sqlite|_%' ESCAPE '|'",
      .importSession = "",
      .changeNotice = "",  // the data version changes with every other connection's commit
      .mayImport = "",     // a file that may be written may be imported into
      .numberedParameters = false,
  };
  return dialect;
}

const Dialect& PostgresDialect() {
  static const Dialect dialect{
      .name = "PostgreSQL",
      .id = "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY",
      .real = "DOUBLE PRECISION",
      .blob = "BYTEA",
      .fileName = "BYTEA",  // TEXT refuses bytes that are not in the database's encoding
      .clustered = "",
      .returningId = " RETURNING id",
      .writerTurn = "SELECT FROM writer_turn FOR UPDATE",
      // Any number of the program's own, the same in every copy of it.
      .schemaTurn = "SELECT pg_advisory_xact_lock(7142061901)",
      .bucketStorage = "ALTER TABLE buckets SET (toast_tuple_target = 8160)",
      .checkedMerges = kPostgresCheckedMerges,
      .tableNames =
          "SELECT relname::text FROM pg_class WHERE relnamespace = "
          "(SELECT oid FROM pg_namespace WHERE nspname = current_schema()) AND relkind IN "
          "('r', 'p', 'v', 'm', 'f')",
      // The import's commits are not waited for, as SQLite's WAL commits are not synced: a crash of
      // the server may lose the last few, never part of one, and a file whose commit was lost is
      // imported again from where the one before stopped.
      .importSession = "SET synchronous_commit = off",
      // Delivered at the commit, to every session that listens (PostgresDatabase).
      .changeNotice = "NOTIFY quolar_archive",
      .mayImport =
          "SELECT has_table_privilege('frames', 'INSERT') AND "
          "has_table_privilege('sightings', 'INSERT') AND has_table_privilege('files', 'INSERT') "
          "AND has_table_privilege('entries', 'INSERT') AND "
          "has_function_privilege('join_sightings(frame_join[])', 'EXECUTE') AND "
          "has_table_privilege('writer_turn', 'UPDATE')",
      .numberedParameters = true,
  };
  return dialect;
}

}  // namespace archive
