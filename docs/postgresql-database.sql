-- The archive's database and its owner on a PostgreSQL server, made by the server's
-- administrator:
--   psql -v ON_ERROR_STOP=1 -f docs/postgresql-database.sql
-- The owner may make roles (for the stations and the viewers) but is no superuser. Give it a
-- password afterwards with psql's \password quolar_owner, which asks for it.
CREATE ROLE quolar_owner LOGIN CREATEROLE;
CREATE DATABASE quolar OWNER quolar_owner;
\connect quolar
ALTER SCHEMA public OWNER TO quolar_owner;
