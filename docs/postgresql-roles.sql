-- Roles for a team archive on PostgreSQL: importers, who may add what their stations received,
-- and viewers, who may only read. Run it as the archive's owner in the archive's database, once
-- the owner has had the viewer make the tables (quolar-viewer --passes --archive
-- "service=quolar-owner"), and again after an upgrade of the program that adds tables. The roles
-- get no password here: set one with psql's \password, which asks for it, or use certificates.
CREATE ROLE quolar_import LOGIN;
CREATE ROLE quolar_read LOGIN;
GRANT USAGE ON SCHEMA public TO quolar_import, quolar_read;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO quolar_import, quolar_read;

-- What stations received is only added, and where each file's reading stopped moves on.
GRANT INSERT ON stations, files, frames, sightings, entries TO quolar_import;
GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO quolar_import;
GRANT UPDATE (read_offset, lines_taken) ON files TO quolar_import;
-- A frame heard again earlier, or joining two frames, keeps one row with every sighting.
GRANT UPDATE (time, last_time, stations, line), DELETE ON frames TO quolar_import;
GRANT UPDATE (frame_id) ON sightings TO quolar_import;
-- Passes and reduced data are rebuilt around every file imported.
GRANT INSERT, UPDATE, DELETE ON segments, buckets, channel_buckets TO quolar_import;
-- Importers keep the team's computed channels: they add them and derive their reduced data.
GRANT INSERT, UPDATE, DELETE ON channels TO quolar_import;
-- Importers take turns, file by file, through this one row.
GRANT UPDATE ON writer_turn TO quolar_import;
