-- Roles for a team archive on PostgreSQL: importers, who may add what their stations received,
-- and viewers, who may only read. Run it as the archive's owner in the archive's database, once
-- the owner has had the viewer make the tables:
--   psql -v ON_ERROR_STOP=1 -f docs/postgresql-roles.sql "service=quolar-owner"
-- and again after an upgrade of the program that changes tables. The two roles are groups that
-- cannot log in: each station and each viewer logs in as a member of one of them.
SELECT 'CREATE ROLE quolar_import NOLOGIN'
  WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'quolar_import') \gexec
SELECT 'CREATE ROLE quolar_read NOLOGIN'
  WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'quolar_read') \gexec

-- Whatever an earlier version of this file granted goes first.
REVOKE ALL ON ALL TABLES IN SCHEMA public FROM quolar_import, quolar_read;
GRANT USAGE ON SCHEMA public TO quolar_import, quolar_read;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO quolar_import, quolar_read;
-- The views other tools read (realtime_frames, wod_entries, hrd_entries) are made again by the
-- owner's program when it changes them: they stay readable.
ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO quolar_import, quolar_read;

-- What stations received is only ever added: no row of these is changed or taken away by an
-- importer, and only where each file's reading stopped moves on.
GRANT INSERT ON stations, files, frames, sightings, entries TO quolar_import;
GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO quolar_import;
GRANT UPDATE (read_offset, lines_taken, read_digest) ON files TO quolar_import;
-- A frame heard again, and two frames found to be one, go through the owner's functions, which
-- refuse anything but duplicates by the archive's rule and change the frames themselves.
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA public FROM quolar_import, quolar_read;
GRANT EXECUTE ON FUNCTION join_sightings(frame_join[]), merge_frames(BIGINT, BIGINT)
  TO quolar_import;
-- Passes and reduced data, derived from the frames, are rebuilt around every file imported.
GRANT INSERT, UPDATE, DELETE ON segments, buckets, channel_buckets TO quolar_import;
-- The team's computed channels are definitions, not what was received: importers add them and
-- derive their reduced data.
GRANT INSERT, UPDATE, DELETE ON channels TO quolar_import;
-- Importers take turns, file by file, by locking this one row.
GRANT UPDATE ON writer_turn TO quolar_import;
