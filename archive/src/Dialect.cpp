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

CREATE OR REPLACE FUNCTION station_union(a TEXT, b BIGINT[]) RETURNS TEXT LANGUAGE sql IMMUTABLE
  AS $$ SELECT array_to_string(ARRAY(SELECT DISTINCT s FROM
          unnest(string_to_array(a, ',')::BIGINT[] || b) AS s ORDER BY s), ',') $$;

-- A sighting joins a frame of its payload whose sightings, with it, chain in steps of 30 s at
-- most; one earlier than the frame's kept line brings its own line, which must hold the payload.
CREATE UNLOGGED TABLE IF NOT EXISTS frame_joins (
  frame_id BIGINT NOT NULL,
  file_id BIGINT NOT NULL,
  line_number BIGINT NOT NULL,
  time DOUBLE PRECISION NOT NULL,
  station_id BIGINT NOT NULL,
  payload BYTEA NOT NULL,
  line BYTEA);

CREATE OR REPLACE FUNCTION join_sightings() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
  SET search_path = {SCHEMA}, pg_temp AS $$
BEGIN
  IF EXISTS (
      SELECT FROM joined j LEFT JOIN frames f ON f.id = j.frame_id
      WHERE NOT COALESCE(f.payload_hash IS NOT NULL AND f.time IS NOT NULL
          AND encode(j.payload, 'escape') = frame_payload(f.line)
          AND (j.line IS NULL OR frame_payload(j.line) = encode(j.payload, 'escape')), FALSE))
    OR EXISTS (
      SELECT FROM (
          SELECT p.frame_id, p.t, lag(p.t) OVER (PARTITION BY p.frame_id ORDER BY p.t) AS before
          FROM (SELECT frame_id, time AS t FROM joined
                UNION ALL SELECT f.id, f.time FROM frames f
                  WHERE f.id IN (SELECT frame_id FROM joined)
                UNION ALL SELECT f.id, f.last_time FROM frames f
                  WHERE f.id IN (SELECT frame_id FROM joined)) AS p) AS o
        JOIN frames f ON f.id = o.frame_id
      WHERE o.t - o.before > 30 AND NOT (o.before >= f.time AND o.t <= f.last_time)) THEN
    RAISE EXCEPTION 'refused: a sighting that is no duplicate of the frame it would join'
      USING ERRCODE = 'insufficient_privilege';
  END IF;
  INSERT INTO sightings (file_id, line_number, frame_id)
    SELECT file_id, line_number, frame_id FROM joined;
  WITH spans AS (
         SELECT frame_id, MAX(time) AS last_time, array_agg(station_id) AS stations
         FROM joined GROUP BY frame_id),
       earliest AS (
         SELECT DISTINCT ON (frame_id) frame_id, time, line FROM joined
         WHERE line IS NOT NULL ORDER BY frame_id, time, line)
  UPDATE frames f SET
      time = CASE WHEN (e.time, e.line) < (f.time, f.line) THEN e.time ELSE f.time END,
      line = CASE WHEN (e.time, e.line) < (f.time, f.line) THEN e.line ELSE f.line END,
      last_time = GREATEST(f.last_time, s.last_time),
      stations = station_union(f.stations, s.stations)
    FROM spans s LEFT JOIN earliest e ON e.frame_id = s.frame_id
    WHERE f.id = s.frame_id;
  DELETE FROM frame_joins;
  RETURN NULL;
END $$;

CREATE OR REPLACE TRIGGER sightings_joined AFTER INSERT ON frame_joins REFERENCING NEW TABLE AS joined
  FOR EACH STATEMENT EXECUTE FUNCTION join_sightings();

-- Two frames of one payload within 30 s of each other become one: the earlier (time, line) kept,
-- every station and every sighting of both.
CREATE UNLOGGED TABLE IF NOT EXISTS frame_merges (kept BIGINT NOT NULL, gone BIGINT NOT NULL);

CREATE OR REPLACE FUNCTION merge_frames() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
  SET search_path = {SCHEMA}, pg_temp AS $$
DECLARE
  m RECORD;
BEGIN
  FOR m IN SELECT kept, gone FROM merged LOOP
    IF NOT EXISTS (
        SELECT FROM frames k JOIN frames g ON g.id = m.gone
        WHERE k.id = m.kept AND k.id <> g.id AND k.payload_hash = g.payload_hash
          AND frame_payload(k.line) = frame_payload(g.line)
          AND g.time <= k.last_time + 30 AND g.last_time >= k.time - 30) THEN
      RAISE EXCEPTION 'refused: frames that are no duplicates of each other'
        USING ERRCODE = 'insufficient_privilege';
    END IF;
    UPDATE frames k SET
        time = CASE WHEN (g.time, g.line) < (k.time, k.line) THEN g.time ELSE k.time END,
        line = CASE WHEN (g.time, g.line) < (k.time, k.line) THEN g.line ELSE k.line END,
        last_time = GREATEST(k.last_time, g.last_time),
        stations = station_union(k.stations, string_to_array(g.stations, ',')::BIGINT[])
      FROM frames g WHERE k.id = m.kept AND g.id = m.gone;
    UPDATE sightings SET frame_id = m.kept WHERE frame_id = m.gone;
    DELETE FROM frames WHERE id = m.gone;
  END LOOP;
  DELETE FROM frame_merges;
  RETURN NULL;
END $$;

CREATE OR REPLACE TRIGGER frames_merged AFTER INSERT ON frame_merges REFERENCING NEW TABLE AS merged
  FOR EACH STATEMENT EXECUTE FUNCTION merge_frames();

REVOKE ALL ON FUNCTION join_sightings(), merge_frames() FROM PUBLIC;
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
      .mayImport = "",  // a file that may be written may be imported into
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
      .writerTurn = "SELECT turn FROM writer_turn FOR UPDATE",
      // Any number of the program's own, the same in every copy of it.
      .schemaTurn = "SELECT pg_advisory_xact_lock(7142061901)",
      .bucketStorage = "ALTER TABLE buckets SET (toast_tuple_target = 8160)",
      .checkedMerges = kPostgresCheckedMerges,
      .tableNames =
          "SELECT relname::text FROM pg_class WHERE relnamespace = "
          "(SELECT oid FROM pg_namespace WHERE nspname = current_schema()) AND relkind IN "
          "('r', 'p', 'v', 'm', 'f')",
      .mayImport =
          "SELECT has_table_privilege('frames', 'INSERT') AND "
          "has_table_privilege('sightings', 'INSERT') AND has_table_privilege('files', 'INSERT') "
          "AND has_table_privilege('entries', 'INSERT') AND "
          "has_table_privilege('frame_joins', 'INSERT') AND "
          "has_table_privilege('writer_turn', 'UPDATE')",
      .numberedParameters = true,
  };
  return dialect;
}

}  // namespace archive
